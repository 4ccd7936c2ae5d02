#pragma once
// The per-user engine options file engines.conf (where UserData::enginesConf says):
// INI-style, one group per engine code ("[EnHans]", a comment may follow the
// bracket), "key=value" lines, ";" or "#" start a comment line. Group and key
// names compare without regard to ASCII case; the last of two equal keys
// counts. Setting a value keeps every other line (and comment) of the file as
// it was. The only reader of this file: the engine slots, the server engine
// and the configuration module all go through it.

#include <string>
#include <vector>

class EnginesConfFile
{
public:
    // The file's path; empty when the configuration folder is unknown.
    static std::string defaultPath();

    // Replaces the content with the text of a file; a missing file is empty.
    // False (and empty) when the file exists but cannot be read or is not a
    // regular file (a pipe in its place is not waited for).
    bool load(const std::string& path);
    void parse(const std::string& text);
    std::string text() const;

    // The value with blanks around it removed; def when absent.
    std::string value(const std::string& group, const std::string& key,
                      const std::string& def = std::string()) const;
    bool contains(const std::string& group, const std::string& key) const;
    // The group's options as they count: "key=value" lines, keys in lower case
    // and in order, the last of equal keys; comments and layout left out.
    std::string groupText(const std::string& group) const;
    // Adds the group and key when missing, else rewrites that line in place.
    void setValue(const std::string& group, const std::string& key, const std::string& value);

private:
    struct Line
    {
        std::string raw;
        std::string group; // the group this line belongs to ("" before the first)
        std::string key;   // empty for headers, comments and lines without "="
        std::string value;
        bool header = false;
        bool crlf = false; // the line ended in CR LF, and is written back so
    };
    std::vector<Line> m_lines;

    int find(const std::string& group, const std::string& key) const;
};
