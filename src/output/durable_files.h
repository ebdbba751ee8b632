#pragma once

#include <functional>
#include <string>
#include <vector>

namespace polycover {

// Files that stay whole through crashes and parallel writers, for the result
// files. Each failure is told to a FileProblemSink in one line naming the file
// and why, and the caller goes on.

// Hears what went wrong with a file (or, on recovery, what was done to one);
// called from whichever thread wrote, so it must take calls from several.
using FileProblemSink = std::function<void(const std::string& problem)>;

// Readers of `path` see either the old or the new content, never a part, and
// after a crash the disk holds one of the two: `text` goes to a private
// temporary beside `path` that is flushed to disk and renamed over it, and
// the directory is flushed after the rename. Missing directories are
// created. False when `path` keeps its old content.
bool replace_file(const std::string& path, const std::string& text, const FileProblemSink& report);

// The content a file is to hold.
struct FileText {
    std::string path;
    std::string text;
};

// replace_file for files that describe one thing together: each name holds
// its new content, or, when any of them cannot be written or renamed, every
// name keeps its old one. Every new content is on disk before the first
// rename, and the old ones stay linked under temporary names until the last
// rename, to be taken back; a crash between two renames (no failure) can
// still leave old and new side by side.
bool replace_files(const std::vector<FileText>& files, const FileProblemSink& report);

// Moves `from` to `to` or, when that is taken, to the first free
// numbered_path of it, never replacing a file; returns the name it got,
// empty on failure.
std::string rename_to_free_name(const std::string& from, const std::string& to, const FileProblemSink& report);

// One write(2) on an O_APPEND descriptor, so that a line is never split or
// interleaved with the line of another process. A line cut short by a full
// disk is taken back when nothing was appended after it, and in any case the
// next line starts on a line of its own. Missing directories are created.
bool append_line(const std::string& path, const std::string& line, const FileProblemSink& report);

// Creates `directory` and checks that files can be created in it; throws
// std::runtime_error naming it otherwise.
void check_can_create_files_in(const std::string& directory);

// Removes the temporaries in `directory` that processes of this machine
// which no longer live left behind.
void remove_stale_temporaries(const std::string& directory);

// A name beside `path` that no other process or thread, here or on another
// machine sharing the directory, writing the same path at the same time
// uses: "<path>.tmp-<host>-<pid>-<thread>". remove_stale_temporaries knows
// it by that shape.
std::string temporary_name(const std::string& path);

// `path` with "-<number>" before its ".txt", for a name already taken.
std::string numbered_path(const std::string& path, int number);

}  // namespace polycover
