#pragma once
// Reading mode of a document window.

enum class ViewMode
{
    Original = 0,
    Translation = 1,
    Both = 2
};
