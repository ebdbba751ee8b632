#pragma once

#include <string>

namespace polycover {

// Where one library call's result files go: the caller's directory, or,
// when none is given, a fresh temporary one that is removed with this
// object, since the run loop always writes its files.
class ResultDirectory {
public:
    explicit ResultDirectory(const std::string& requested);
    ResultDirectory(const ResultDirectory&) = delete;
    ResultDirectory& operator=(const ResultDirectory&) = delete;
    ~ResultDirectory();

    const std::string& path() const { return mPath; }
    // True for the caller's own directory.
    bool requested() const { return !mTemporary; }

private:
    std::string mPath;
    bool mTemporary;
};

}  // namespace polycover
