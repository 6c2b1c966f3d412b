/* Run-time control of the virtual drives in libwnaspi32.so, for tests and
 * tools in the same process: which discs are in, the tray, faults to
 * inject, and what the drives were asked. Drives are numbered from 0 (the
 * drive at target t is drive t). Every function is thread-safe.
 *
 * Images are given as in VYN_VIRTUAL_DRIVES: a CUE sheet's path, a
 * "synthetic:..." description, or "empty". */
#ifndef VYN_VIRTUAL_VIRTUAL_CONTROL_H_
#define VYN_VIRTUAL_VIRTUAL_CONTROL_H_

#define VYN_VIRTUAL_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

enum { VYN_VIRTUAL_OK = 0, VYN_VIRTUAL_NO_SUCH_DRIVE = -1, VYN_VIRTUAL_BAD_IMAGE = -2 };

/* Replaces every drive with the ';'-separated list `drives`; requests still
 * pending end with SS_ABORTED. Returns how many images could not be opened
 * (those drives are empty; the reasons go to stderr). */
VYN_VIRTUAL_EXPORT int VynVirtualConfigure(const char* drives);
VYN_VIRTUAL_EXPORT int VynVirtualDriveCount(void);

/* Media. Inserting swaps whatever disc was in; with the tray open the new
 * disc is seen once the tray closes. A bad image leaves the drive as it was. */
VYN_VIRTUAL_EXPORT int VynVirtualInsertDisc(int drive, const char* image);
VYN_VIRTUAL_EXPORT int VynVirtualRemoveDisc(int drive);
VYN_VIRTUAL_EXPORT int VynVirtualSetTrayOpen(int drive, int open);

/* Faults of one drive: READ CD starts up to `bound_frames` stereo frames
 * early or late (0 switches jitter off); sectors that fail every READ CD
 * touching them. */
VYN_VIRTUAL_EXPORT int VynVirtualSetJitter(int drive, unsigned bound_frames, unsigned seed);
VYN_VIRTUAL_EXPORT int VynVirtualAddUnreadable(int drive, int first_lba, int count);
VYN_VIRTUAL_EXPORT int VynVirtualClearUnreadable(int drive);
/* The drive's read offset: the data for sector X begins `samples` stereo
 * samples before X's true start (negative: after it), with silence where
 * that reaches outside the disc's audio; reading with the same offset
 * gives back the true audio. 0 by default. */
VYN_VIRTUAL_EXPORT int VynVirtualSetReadOffset(int drive, int samples);
/* Each of `count` sectors from `first_lba` on returns wrong data, without
 * an error, the first `times` READ CDs that deliver it; then right data. */
VYN_VIRTUAL_EXPORT int VynVirtualAddFlaky(int drive, int first_lba, int count, unsigned times);
VYN_VIRTUAL_EXPORT int VynVirtualClearFlaky(int drive);
/* While `refuse` is set the drive answers READ TOC with the TOC only
 * (format 0) and refuses session information and the full TOC (formats 1
 * and 2), as some older drives do. */
VYN_VIRTUAL_EXPORT int VynVirtualRefuseSessionFormats(int drive, int refuse);

/* Faults of the whole library: each execute request completes `ms`
 * milliseconds (of the platform clock) late; or, while `never` is set, new
 * requests are never completed (an abort still ends them). */
VYN_VIRTUAL_EXPORT void VynVirtualSetCompletionDelay(unsigned ms);
VYN_VIRTUAL_EXPORT void VynVirtualSetNeverComplete(int never);
/* While `immediate` is set, an execute request that has no delay and no
 * earlier request of its drive ahead of it is carried out before
 * SendASPI32Command returns, which then returns its final status (its
 * event is still signalled), as a synchronous driver does. Off by default:
 * requests complete later on the library's thread. */
VYN_VIRTUAL_EXPORT void VynVirtualSetImmediateCompletion(int immediate);

/* Every drive reads like one spinning at `speed`× (75·speed sectors a
 * second of the platform clock; the previous read's sectors come from the
 * drive's buffer at once; a read that neither continues nor overlaps the
 * last one first pays an 80 ms seek; see read_timing.h); 0, the default,
 * makes reads take no time. Also forgets each drive's head position and read-time
 * totals. */
VYN_VIRTUAL_EXPORT void VynVirtualSetReadSpeed(unsigned speed);

/* Observations. GetReadTiming gives the drive time modelled for READ CD so
 * far, in microseconds (transfers and seeks, not the drive's idle time),
 * and how many seeks it holds. GetLastSpeed gives 1 and the speeds sent by the last SET CD
 * SPEED, 0 when none was sent, or VYN_VIRTUAL_NO_SUCH_DRIVE. */
VYN_VIRTUAL_EXPORT int VynVirtualGetLastSpeed(int drive, unsigned* read_kbs, unsigned* write_kbs);
VYN_VIRTUAL_EXPORT int VynVirtualGetReadTiming(int drive,
                                               unsigned long long* busy_us,
                                               unsigned* seeks);
VYN_VIRTUAL_EXPORT unsigned VynVirtualCommandCount(int drive, unsigned opcode);
VYN_VIRTUAL_EXPORT int VynVirtualResetCommandCounts(int drive);

#ifdef __cplusplus
}
#endif

#endif /* VYN_VIRTUAL_VIRTUAL_CONTROL_H_ */
