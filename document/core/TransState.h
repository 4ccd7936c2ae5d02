#pragma once
// How the last whole-text translation of a document ended.

enum class TransState
{
    NeverRun = 0,
    Stopped = 1, // cancelled or failed
    Completed = 2
};
