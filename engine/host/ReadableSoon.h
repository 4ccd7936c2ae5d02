#pragma once
// Waking a process that sleeps on a socket costs more than most answers of
// the other side take (tens of microseconds on a virtual machine), so a side
// that expects an answer soon looks for it a moment before it sleeps. The
// looking gives the processor away whenever another thread wants it.

// Whether fd became readable within the microseconds.
bool ReadableSoon(int fd, int microseconds);
