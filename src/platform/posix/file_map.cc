#include "file_map.h"

#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

namespace ks {
namespace {

// The window a pass reads while it runs, and where a fault in it returns
// to. One pass at a time: only the scan maps a file, and it has one thread.
struct ActivePass {
  const std::uint8_t* begin;
  const std::uint8_t* end;
  sigjmp_buf back;
};

std::atomic<ActivePass*> active_pass{nullptr};
struct sigaction earlier_sigbus {};
static_assert(std::atomic<ActivePass*>::is_always_lock_free);

// A fault on a page of the active window goes back into Guarded; any other
// SIGBUS gets the handling it had before: it is put back, and the faulting
// access, run again on return, meets it (a sent signal is raised again).
void OnSigbus(int signal, siginfo_t* info, void*) {
  ActivePass* pass = active_pass.load(std::memory_order_relaxed);
  const auto* at = static_cast<const std::uint8_t*>(info->si_addr);
  if (pass != nullptr && info->si_code > 0 && at >= pass->begin && at < pass->end) {
    siglongjmp(pass->back, 1);
  }
  sigaction(SIGBUS, &earlier_sigbus, nullptr);
  if (info->si_code <= 0) raise(signal);
}

}  // namespace

FileMap::FileMap(const DosFile& file) : fd_(file.fd_) {
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return;
  struct sigaction on_fault = {};
  on_fault.sa_sigaction = OnSigbus;
  on_fault.sa_flags = SA_SIGINFO;
  sigemptyset(&on_fault.sa_mask);
  mappable_ = sigaction(SIGBUS, &on_fault, &earlier_sigbus) == 0;
}

FileMap::~FileMap() {
  Unmap();
  if (mappable_) sigaction(SIGBUS, &earlier_sigbus, nullptr);
}

void FileMap::Unmap() {
  if (window_ != nullptr) munmap(window_, window_size_);
  window_ = nullptr;
}

std::size_t FileMap::Map(std::uint64_t offset, std::size_t size, const std::uint8_t** bytes) {
  Unmap();
  struct stat st;
  if (!mappable_ || fstat(fd_, &st) != 0) return 0;
  const auto file_size = static_cast<std::uint64_t>(st.st_size);
  if (offset >= file_size) return 0;
  if (size > file_size - offset) size = static_cast<std::size_t>(file_size - offset);
  const auto page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
  const std::uint64_t from = offset / page * page;
  const std::size_t lead = static_cast<std::size_t>(offset - from);
  void* at = mmap(nullptr, lead + size, PROT_READ, MAP_SHARED, fd_, static_cast<off_t>(from));
  if (at == MAP_FAILED) {
    mappable_ = false;
    sigaction(SIGBUS, &earlier_sigbus, nullptr);
    return 0;
  }
  madvise(at, lead + size, MADV_SEQUENTIAL);
  window_ = at;
  window_size_ = lead + size;
  *bytes = static_cast<const std::uint8_t*>(at) + lead;
  return size;
}

bool FileMap::Guarded(void (*pass)(void*), void* context) {
  ActivePass active{static_cast<const std::uint8_t*>(window_),
                    static_cast<const std::uint8_t*>(window_) + window_size_,
                    {}};
  if (sigsetjmp(active.back, 1) != 0) {
    active_pass.store(nullptr);
    return false;
  }
  active_pass.store(&active);
  pass(context);
  active_pass.store(nullptr);
  return true;
}

}  // namespace ks
