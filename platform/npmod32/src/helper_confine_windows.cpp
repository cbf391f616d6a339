// The helper's confinement on Windows. What holds it is set up by the plug-in
// before the helper runs a line (helper_process_windows.cpp): a job object
// that allows no second process and a restricted, low-integrity token where
// the system gives one. Here the helper checks that it is in such a job and
// adds the process mitigations the system has: no code made at run time, no
// images from remote or low-integrity files, no legacy extension points. A
// system that takes a mitigation without applying it (reading it back shows
// it off, as Wine does) leaves the job as the whole confinement. Windows has
// no filter of file opens like the Linux one: a file the token may read stays
// readable.
#include <windows.h>

#include "helper_process.h"

namespace npmod32 {

TConfinement HelperConfine()
{
  // A crash ends the process quietly: no error box, no debugger.
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);

  BOOL inJob = FALSE;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  if (!::IsProcessInJob(::GetCurrentProcess(), nullptr, &inJob) ||
      (inJob &&
       !::QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &limits, sizeof limits, nullptr)))
    return TConfinement::Unavailable;
  const auto& basic = limits.BasicLimitInformation;
  // Wine answers for the process's own job with no limits at all, whatever
  // they are: there the plug-in's handle of the job is what shows them.
  const bool reported = basic.LimitFlags != 0;
  if (!inJob || (reported && (!(basic.LimitFlags & JOB_OBJECT_LIMIT_ACTIVE_PROCESS) || basic.ActiveProcessLimit != 1)))
    return TConfinement::Failed;

  PROCESS_MITIGATION_DYNAMIC_CODE_POLICY dynamicCode{};
  dynamicCode.ProhibitDynamicCode = 1;
  ::SetProcessMitigationPolicy(ProcessDynamicCodePolicy, &dynamicCode, sizeof dynamicCode);
  PROCESS_MITIGATION_IMAGE_LOAD_POLICY images{};
  images.NoRemoteImages = 1;
  images.NoLowMandatoryLabelImages = 1;
  ::SetProcessMitigationPolicy(ProcessImageLoadPolicy, &images, sizeof images);
  PROCESS_MITIGATION_EXTENSION_POINT_DISABLE_POLICY extensions{};
  extensions.DisableExtensionPoints = 1;
  ::SetProcessMitigationPolicy(ProcessExtensionPointDisablePolicy, &extensions, sizeof extensions);
  return TConfinement::Confined;
}

}  // namespace npmod32
