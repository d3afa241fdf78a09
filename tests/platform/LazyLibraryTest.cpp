#include "platform/lazy/LazyLibrary.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

using namespace zc::platform;

// libcurl is opened when first called, and a missing library gives the library's own failure, not a
// crash at start or at the call.
TEST(LazyLibrary, OpensOnFirstUseAndFailsCleanlyWithoutTheLibrary) {
    EXPECT_EQ(LazySymbol("libzc-nao-existe.so.9", "nada"), nullptr);
    EXPECT_EQ(LazySymbol("libcurl.so.4", "curl_nao_existe"), nullptr);
    ASSERT_NE(LazySymbol("libcurl.so.4", "curl_easy_init"), nullptr);
    CURL* curl = curl_easy_init();
    ASSERT_NE(curl, nullptr);
    // The options of each kind reach libcurl whole: a long, a text, a function and a 64-bit size.
    EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_TIMEOUT, 5L), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_URL, "http://127.0.0.1:1/"), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(1) << 40), CURLE_OK);
    curl_write_callback none = nullptr;
    EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, none), CURLE_OK);
    EXPECT_EQ(curl_easy_perform(curl), CURLE_COULDNT_CONNECT);
    long code = -1;
    EXPECT_EQ(curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code), CURLE_OK);
    EXPECT_EQ(code, 0);
    EXPECT_STREQ(curl_easy_strerror(CURLE_OK), "No error");
    curl_easy_cleanup(curl);
}
