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
        : mStream(stream), mOld(stream.rdbuf(mBuffer.rdbuf())), mFormat(nullptr) {
        mFormat.copyfmt(stream);
    }
    ~CapturedOutput() {
        mStream.rdbuf(mOld);
        mStream.copyfmt(mFormat);
    }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    std::string text() const { return mBuffer.str(); }

private:
    std::ostream& mStream;
    std::ostringstream mBuffer;
    std::streambuf* mOld;
    std::ios mFormat;
};

}  // namespace test_support

}  // namespace polycover
