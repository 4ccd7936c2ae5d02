#pragma once
// The program with its windows, kept in a library of its own in the program
// folder: a batch run from the command line starts without loading the widget
// libraries, and main() loads this one only when a window is wanted.

extern "C" {
// The application's whole life; its exit status. The name main() looks up.
int ParlexWindowMain(int& argc, char** argv);
}
