// The helper's confinement on Linux: a seccomp filter that allows the system
// calls reading, decoding and mixing a module need once the process runs, and
// kills the process at any other. Mappings and protections that would make
// memory executable are refused too, so code the module's bytes might smuggle
// in cannot run.
#include <errno.h>
#include <seccomp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "helper_process.h"

namespace npmod32 {

TConfinement HelperConfine()
{
  // EINVAL: a kernel without seccomp, or QEMU's user-mode emulator, which
  // takes no filter so that the program it runs cannot block the calls the
  // emulator itself needs.
  if (::prctl(PR_GET_SECCOMP) < 0 && errno == EINVAL) return TConfinement::Unavailable;
  scmp_filter_ctx filter = seccomp_init(SCMP_ACT_KILL_PROCESS);
  if (!filter) return TConfinement::Failed;
  bool built = true;
  const auto allow = [&](int call) { built = built && seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0) == 0; };
  // Reading commands and module bytes, writing replies; the end.
  for (int call : {SCMP_SYS(read), SCMP_SYS(write), SCMP_SYS(readv), SCMP_SYS(writev), SCMP_SYS(close), SCMP_SYS(exit),
                   SCMP_SYS(exit_group), SCMP_SYS(rt_sigreturn)})
    allow(call);
  // The memory allocator and the C++ runtime.
  for (int call :
       {SCMP_SYS(brk), SCMP_SYS(munmap), SCMP_SYS(mremap), SCMP_SYS(madvise), SCMP_SYS(futex), SCMP_SYS(getrandom),
        SCMP_SYS(clock_gettime), SCMP_SYS(gettimeofday), SCMP_SYS(sched_yield), SCMP_SYS(getpid), SCMP_SYS(gettid),
        SCMP_SYS(rt_sigprocmask), SCMP_SYS(rt_sigaction), SCMP_SYS(sigaltstack)})
    allow(call);
  for (int call : {SCMP_SYS(mmap), SCMP_SYS(mprotect)})
    built = built && seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 1, SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, 0)) == 0;
  // abort() signals the process itself, and only itself.
  built = built && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(tgkill), 2,
                                    SCMP_A0(SCMP_CMP_EQ, static_cast<scmp_datum_t>(::getpid())),
                                    SCMP_A1(SCMP_CMP_EQ, static_cast<scmp_datum_t>(::gettid()))) == 0;
  if (!built) {
    seccomp_release(filter);
    return TConfinement::Failed;
  }
  const int loaded = seccomp_load(filter);
  seccomp_release(filter);
  return loaded == 0 ? TConfinement::Confined : TConfinement::Failed;
}

}  // namespace npmod32
