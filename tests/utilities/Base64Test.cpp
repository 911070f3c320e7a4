/*
 * Checks base::Base64Encode and base::Base64Decode against fixed pairs and against each other.
 * Encoding gives padded text without line breaks. Decoding gives an empty string both for empty
 * input and for malformed text, so the result alone does not tell the two apart.
 */
#include <gtest/gtest.h>

#include "Base64.h"

namespace {

struct Vector {
    std::string bytes;
    std::string text;
};

TEST(Base64, EncodesAndDecodesTheStandardVectors)
{
    // The bytes starting with a zero need an explicit length, or the string would end up empty.
    // The bytes fb ff split into the six-bit values 62, 63 and 60, which covers both '+' and '/'.
    const Vector vectors[] = {{"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
                              {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},  {"foobar", "Zm9vYmFy"},
                              {std::string("\0\xff\x10", 3), "AP8Q"}, {"\xfb\xff", "+/8="}};
    for (const Vector &v : vectors) {
        EXPECT_EQ(base::Base64Encode(v.bytes), v.text);
        EXPECT_EQ(base::Base64Decode(v.text), v.bytes) << v.text;
    }
}

TEST(Base64, EmptyInputGivesEmptyOutput)
{
    EXPECT_EQ(base::Base64Encode(""), "");
    EXPECT_EQ(base::Base64Decode(""), "");
}

TEST(Base64, LongInputIsOneLine)
{
    std::string bytes(300, '\x5a');
    std::string text = base::Base64Encode(bytes);
    // 300 bytes make 100 groups of three, each encoded as four characters, so there is no padding.
    EXPECT_EQ(text.size(), 400u);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(base::Base64Decode(text), bytes);
}

TEST(Base64, SurroundingWhiteSpaceIsIgnored)
{
    EXPECT_EQ(base::Base64Decode(" \tZm9vYg==\r\n"), "foob");
}

TEST(Base64, MalformedTextDecodesToNothing)
{
    for (const char *text : {"Zg", "Zg=", "Zm9vY", "Z===", "====", "Zm9v!A==", "Zg==Zg==", "Zm 9v", "Zm9\nv",
                             "Zm9v-_==", "   "})
        EXPECT_EQ(base::Base64Decode(text), "") << text;
}

}  // namespace
