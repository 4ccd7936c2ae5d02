#pragma once
// The host's side of the socket: replies are gathered and written in few
// system calls. What was gathered is written out even when the engine brings
// the host down (a fatal signal, or the application ending a hung engine), so
// the application keeps every sentence finished before that.

#include <string>

namespace HostOutput {

// The socket to write to; installs the handlers that flush on a fatal signal.
void start(int fd);
// Adds one finished frame.
void add(const std::string& frame);
// Writes what was gathered; false when the application has gone.
bool flush();
// Writes when gathered replies have waited longer than a moment, so a long
// engine call does not hold back what came before it.
bool flushIfStale();

} // namespace HostOutput
