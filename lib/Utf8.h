#pragma once
// UTF-8 bytes arriving in pieces, decoded to wide text. A sequence cut between two pieces
// is decoded whole once its rest arrives; a malformed byte becomes U+FFFD.

#include <string>

class CUtf8Decoder {
public:
    void Append(const char* bytes, std::size_t count, std::wstring& out);
    // Whatever is left of a cut sequence at the very end becomes U+FFFD.
    void Finish(std::wstring& out);

private:
    std::string m_pending;
};
