#include "CurlLibrary.h"

#include <gtest/gtest.h>

using network::curlLibrary;

// The installed libcurl is found on first use and every entry point the network code calls is taken from it.
TEST(CurlLibrary, LoadsEveryEntryFromTheInstalledLibrary)
{
    const network::CurlLibrary &library = curlLibrary();
    ASSERT_TRUE(library.loaded);
    EXPECT_EQ(&library, &curlLibrary());

    CURL *easy = library.easy_init();
    ASSERT_NE(easy, nullptr);
    EXPECT_EQ(library.easy_setopt(easy, CURLOPT_URL, "http://127.0.0.1:9/"), CURLE_OK);
    curl_slist *headers = library.slist_append(nullptr, "Accept: */*");
    EXPECT_NE(headers, nullptr);
    library.slist_free_all(headers);
    CURLM *multi = library.multi_init();
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(library.multi_add_handle(multi, easy), CURLM_OK);
    EXPECT_EQ(library.multi_remove_handle(multi, easy), CURLM_OK);
    EXPECT_EQ(library.multi_cleanup(multi), CURLM_OK);
    library.easy_cleanup(easy);
    EXPECT_STREQ(library.easy_strerror(CURLE_OK), "No error");
}
