#pragma once
// An in-memory list of cookies in the layout of the Netscape cookie file (seven TAB-separated columns per
// line), the format libcurl reads and writes. Filled from libcurl's cookie list after a transfer, or from a
// cookie file; written back to that file. Not locked: its owner serialises access.

#include <memory>
#include <string>
#include <vector>

struct curl_slist;

namespace network {

struct CookieInfo {
    std::string domain;  // without a leading "."
    bool tailmatch = false;
    std::string path;
    bool secure = false;
    std::string expires;  // the column's text, unconverted
    std::string name;
    std::string value;
};

class HttpCookie {
public:
    HttpCookie();
    explicit HttpCookie(const std::string &cookieFileName);
    ~HttpCookie();
    HttpCookie(const HttpCookie &) = delete;
    HttpCookie &operator=(const HttpCookie &) = delete;

    // Replaces the list by the cookies of the file, unless the file yields no line.
    void readFile();
    // Writes the list to the file, replacing its content.
    void writeFile();

    const std::vector<CookieInfo> &getCookies() const { return _cookies; }
    // The first cookie whose domain is empty or occurs anywhere in the text; null when none does.
    const CookieInfo *getMatchCookie(const std::string &url) const;
    // Overwrites the first cookie with exactly this domain, or appends the cookie.
    void updateOrAddCookie(const CookieInfo &cookie);
    // Takes ownership of libcurl's cookie list and rebuilds the list from it; a null list changes nothing.
    void setCookies(curl_slist *cookies);

private:
    struct SlistDeleter {
        void operator()(curl_slist *list) const;
    };

    void parseCookies(std::vector<std::string> lines);
    static std::string getStringFromFile(const std::string &fileName);

    std::string _cookieFileName;
    std::vector<CookieInfo> _cookies;
    std::unique_ptr<curl_slist, SlistDeleter> _curlCookieList;
};

}  // namespace network
