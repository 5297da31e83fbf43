// Turns a signal into a numbered message and an orderly end of the program.
#pragma once

namespace tavrun {

// A program that was started with SIGINT or SIGQUIT ignored goes on ignoring them. The handler of
// a fault runs on a stack of its own, so that it can report a stack overflow too.
void install_signal_handler();

}  // namespace tavrun
