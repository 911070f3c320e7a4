/*
 * Checks a cookie store that reads libcurl's tab-separated cookie lines, keeps the cookies in
 * order, saves them as a Netscape cookie file and finds one for a URL. Lines go in through listOf
 * and the resulting fields are compared by expectCookie, whose arguments follow the order of the
 * seven columns. The round trip uses two stores that share nothing but the path.
 */
#include "HttpCookie.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include "TempDir.h"

using network::CookieInfo;
using network::HttpCookie;

namespace {

// curl_slist_append copies each string and returns the head, creating the list when given null. An
// empty initializer list therefore yields null.
curl_slist *listOf(std::initializer_list<const char *> lines)
{
    curl_slist *list = nullptr;
    for (const char *line : lines)
        list = curl_slist_append(list, line);
    return list;
}

void expectCookie(const CookieInfo &cookie, const std::string &domain, bool tailmatch, const std::string &path,
                  bool secure, const std::string &expires, const std::string &name, const std::string &value)
{
    EXPECT_EQ(cookie.domain, domain);
    EXPECT_EQ(cookie.tailmatch, tailmatch);
    EXPECT_EQ(cookie.path, path);
    EXPECT_EQ(cookie.secure, secure);
    EXPECT_EQ(cookie.expires, expires);
    EXPECT_EQ(cookie.name, name);
    EXPECT_EQ(cookie.value, value);
}

TEST(HttpCookie, ReadsCookieLinesOfLibcurlsList)
{
    HttpCookie store;
    // Of these six lines three become cookies: the leading dot and the #HttpOnly_ prefix are
    // stripped from the domain, while the comment, the blank line and the three-column line are
    // skipped.
    store.setCookies(listOf({
        ".example.org\tTRUE\t/\tFALSE\t0\tsid\tabc",
        "#HttpOnly_.example.org\tTRUE\t/app\tTRUE\t1700000000\ttoken\tx=y",
        "# a comment line",
        "",
        "short\tTRUE\t/",                          // not a cookie line
        "host.test\ttrue\t/\tFALSE\t\tempty\tv",  // lower-case flags read as false; an empty column kept
    }));
    const auto &cookies = store.getCookies();
    ASSERT_EQ(cookies.size(), 3u);
    expectCookie(cookies[0], "example.org", true, "/", false, "0", "sid", "abc");
    expectCookie(cookies[1], "example.org", true, "/app", true, "1700000000", "token", "x=y");
    expectCookie(cookies[2], "host.test", false, "/", false, "", "empty", "v");
}

TEST(HttpCookie, NothingToReadKeepsTheList)
{
    HttpCookie store;
    store.setCookies(listOf({"a.test\tFALSE\t/\tFALSE\t0\tn\tv"}));
    // A null list leaves the stored cookie in place; it does not clear the store.
    store.setCookies(nullptr);
    EXPECT_EQ(store.getCookies().size(), 1u);

    testing::internal::CaptureStderr();
    HttpCookie missing("/nonexistent/marvane/cookies.txt");
    missing.readFile();
    EXPECT_TRUE(missing.getCookies().empty());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("getStringFromFile() failed! "), std::string::npos);
}

TEST(HttpCookie, WritesAndReadsBackTheSameCookies)
{
    marvane::test::TempDir dir;
    const std::string path = dir.file("cookies.txt");
    {
        HttpCookie store(path);
        store.setCookies(listOf({".a.test\tTRUE\t/\tFALSE\t0\tone\t1", "#HttpOnly_b.test\tFALSE\t/p\tTRUE\t99\ttwo\t2"}));
        store.writeFile();
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // With position 0, rfind can match only at the very start, so this is a prefix test.
    EXPECT_EQ(text.str().rfind("# Netscape HTTP Cookie File\n", 0), 0u);
    // The search begins at the domain's text, so it holds whether or not a dot or prefix is
    // written before it.
    EXPECT_NE(text.str().find("a.test\tTRUE\t/\tFALSE\t0\tone\t1\n"), std::string::npos);
    EXPECT_NE(text.str().find("b.test\tFALSE\t/p\tTRUE\t99\ttwo\t2\n"), std::string::npos);

    HttpCookie reread(path);
    reread.readFile();
    ASSERT_EQ(reread.getCookies().size(), 2u);
    expectCookie(reread.getCookies()[0], "a.test", true, "/", false, "0", "one", "1");
    expectCookie(reread.getCookies()[1], "b.test", false, "/p", true, "99", "two", "2");
}

TEST(HttpCookie, MatchesByDomainTextAndUpdatesByExactDomain)
{
    HttpCookie store;
    EXPECT_EQ(store.getMatchCookie("http://a.test/"), nullptr);
    store.updateOrAddCookie({"a.test", false, "/", false, "0", "n", "1"});
    store.updateOrAddCookie({"b.test", false, "/", false, "0", "n", "2"});
    // The domain alone decides what is replaced: name and path differ here, yet the first cookie
    // is overwritten in place and the count stays 2.
    store.updateOrAddCookie({"a.test", true, "/x", true, "5", "m", "3"});
    ASSERT_EQ(store.getCookies().size(), 2u);
    expectCookie(store.getCookies()[0], "a.test", true, "/x", true, "5", "m", "3");

    ASSERT_NE(store.getMatchCookie("https://www.b.test/page"), nullptr);
    EXPECT_EQ(store.getMatchCookie("https://www.b.test/page")->value, "2");
    EXPECT_EQ(store.getMatchCookie("https://c.test/"), nullptr);
    // An empty domain is contained in any text, so this cookie matches where a.test and b.test do
    // not.
    store.updateOrAddCookie({"", false, "/", false, "0", "any", "4"});
    ASSERT_NE(store.getMatchCookie("anything"), nullptr);
    EXPECT_EQ(store.getMatchCookie("anything")->name, "any");
}

}  // namespace
