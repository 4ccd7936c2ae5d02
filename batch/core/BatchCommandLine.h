#pragma once
// "parlex --batch": translates files into an output folder without a window,
// through the same run as the batch wizard. "parlex --help" describes it.

class CBatchCommandLine
{
public:
    // The arguments ask for a batch run or for the help text.
    static bool wants(int argc, char** argv);
    // Builds its own QCoreApplication; returns the exit status: 0 every file
    // translated in full, 1 some file not translated or some sentence left
    // out, 2 bad arguments.
    static int run(int argc, char** argv);
};
