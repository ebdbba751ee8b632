#pragma once

#include <ostream>
#include <sstream>
#include <string>

namespace polycover {

namespace test_support {

// Redirects a stream (std::cout, std::cerr) into a buffer for its lifetime,
// and restores the stream's buffer and number format afterwards.
class CapturedOutput {
public:
    explicit CapturedOutput(std::ostream& stream)
        : stream_(stream), old_(stream.rdbuf(buffer_.rdbuf())), format_(nullptr) {
        format_.copyfmt(stream);
    }
    ~CapturedOutput() {
        stream_.rdbuf(old_);
        stream_.copyfmt(format_);
    }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    std::string text() const { return buffer_.str(); }

private:
    std::ostream& stream_;
    std::ostringstream buffer_;
    std::streambuf* old_;
    std::ios format_;
};

}  // namespace test_support

}  // namespace polycover
