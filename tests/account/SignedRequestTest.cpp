#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QUrl>
#include <QUrlQuery>

#include "AccountSettings.h"
#include "AccountTestEnv.h"
#include "BusinessParam.h"
#include "MessageCipherSettings.h"
#include "WebServiceStandIn.h"

using business_v2::BusinessParam;
namespace GenerateParamPairs = business_v2::GenerateParamPairs;

namespace {

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls.push_back(url); }
};

class SignedRequestTest : public testing::Test {
protected:
    SignedRequestTest() { BusinessParam::setClockForTesting([] { return 1700000000123LL; }); }
    ~SignedRequestTest() override
    {
        BusinessParam::setClockForTesting({});
        business::AccountSettings::reset();
    }
    // The parameters the service reads back from a signed query.
    static std::string served(const std::string &query)
    {
        const auto report = marvane::test::WebServiceStandIn::readSignedQuery(query);
        EXPECT_TRUE(report.signatureValid);
        return report.json;
    }
    marvane::test::TemporaryHome home_;
};

TEST_F(SignedRequestTest, CustomerPageParametersInKeyOrder)
{
    const std::string url = GenerateParamPairs::generateUrlWithParams("https://h/customerService/service", {});
    ASSERT_EQ(url.rfind("https://h/customerService/service?data=", 0), 0u) << url;
    EXPECT_EQ(served(url.substr(url.find('?') + 1)),
              R"({"exe":"account_requests_test","platform":"mac","qid":"gf","qt":"1","softid":"QAVRN",)"
              R"("softver":"1.1.7.1952","systemver":"Apple mac","timestamp":"1700000000123"})");
}

// Fixed parameters, cipher key and time give a fixed envelope, so a change to the serialisation, the cipher,
// the digest or the signature's key fails here. The expected values were computed apart from the program with
// the OpenSSL and base64 command-line tools:
//   JSON='{"exe":"","online":"1","platform":"pc","qid":"gf","softid":"","softver":"","systemver":"","timestamp":"1700000000123"}'
//   DATA=$(printf %s "$JSON" | openssl base64 -A | openssl enc -aes-256-cbc \
//          -K $(printf %s 0123456789ABCDEF0123456789ABCDEF | xxd -p -c 64) \
//          -iv $(printf %s FEDCBA9876543210 | xxd -p) | openssl base64 -A)
//   DIGEST=$(printf %s "$DATA" | openssl dgst -md5 -r | cut -d' ' -f1)
//   SIGN=$(printf %s "$DATA" | openssl dgst -sha256 -hmac "$DIGEST" -binary | openssl base64 -A)
// and the query's percent-encoding with Python's urllib.parse.quote(text, safe="-._~"), hex in lower case.
TEST_F(SignedRequestTest, KnownParametersKeyAndTimeGiveAKnownSignature)
{
    ASSERT_TRUE(business::MessageCipherSettings::set({"0123456789ABCDEF0123456789ABCDEF", "FEDCBA9876543210"}));
    BusinessParam param;
    param.AddParam("online", "1");
    param.GenerateSignedParams();
    business::MessageCipherSettings::reset();

    const std::string data =
        "ZcxoYGBpOPPP2XDAtgAnmxuFT9jHKW0GCnXI+0wF6kJOgS1pDyekf2Fvz3kuE0S+eVpu76itZhubzXRZB2QpIipxGsTxZeKkB6Qr1mjC"
        "ELVAy/fUITIwQDqECq1phQL2p2lXkdSMO5uFH5+hWInR1R6ZQB/o2TAsbAR7zbIG04h3edlTsXgRj3QdqlzByYKMG4F8OLcxEZBAEbTQ"
        "guhC9yeDBg45aSzIB/jULbqHMRE=";
    EXPECT_EQ(param.signedParams().at("data"), data);
    EXPECT_EQ(param.signedParams().at("sign"), "Go0o3gbNKviF5JFq3MHz/PmVkWVL6Ifo3ZIz2mRYQ8o=");
    const std::string query = param.BuildUrlParams();
    EXPECT_EQ(query.substr(query.find("&sign=")), "&sign=Go0o3gbNKviF5JFq3MHz%2fPmVkWVL6Ifo3ZIz2mRYQ8o%3d");
}

TEST_F(SignedRequestTest, CallersAddAndOverrideButNeverChooseTheTime)
{
    const std::string url = GenerateParamPairs::generateUrlWithParams("https://h/x", [](BusinessParam &p) {
        p.AddParam("online", "1").AddParam("timestamp", "5").SetPlatform("linux");
    });
    const std::string json = served(url.substr(url.find('?') + 1));
    EXPECT_NE(json.find(R"("exe":"account_requests_test","online":"1","platform":"linux",)"), std::string::npos)
        << json;
    EXPECT_NE(json.find(R"("timestamp":"1700000000123")"), std::string::npos) << json;
}

TEST_F(SignedRequestTest, ChannelIdFromTheInstallation)
{
    ASSERT_TRUE(marvane::test::writeInstallationIni(home_.path().toStdString(), "1", "qudao7"));
    BusinessParam param;
    GenerateParamPairs::generateBase(param);
    EXPECT_EQ(param.params().at("qid"), "qudao7");
    EXPECT_EQ(param.params().at("qt"), "1");
}

TEST_F(SignedRequestTest, JsonEscapes)
{
    const std::map<std::string, std::string> params = {
        {"k", "q\"b\\ \b\f\n\r\t\x01\x1f 中"}};
    EXPECT_EQ(BusinessParam::toJson(params), "{\"k\":\"q\\\"b\\\\ \\b\\f\\n\\r\\t\\u0001\\u001F 中\"}");
    EXPECT_EQ(BusinessParam::toJson({}), "{}");
}

TEST_F(SignedRequestTest, UrlEncode)
{
    const std::pair<std::string, std::string> cases[] = {
        {" ", "%20"}, {"+", "%2b"}, {"/", "%2f"}, {"=", "%3d"}, {"中", "%e4%b8%ad"}, {"~-._", "~-._"},
        {"", ""},     {"aZ09", "aZ09"}};
    for (const auto &[in, out] : cases)
        EXPECT_EQ(BusinessParam::UrlEncode(in), out) << in;
    BusinessParam unsigned_;
    EXPECT_EQ(unsigned_.BuildUrlParams(), "");
    const std::string query = unsigned_;
    EXPECT_NE(query.back(), '&');
}

TEST_F(SignedRequestTest, OpenCustomerHandsTheSignedPageToTheDesktop)
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    QDesktopServices::setUrlHandler("http", &catcher, "open");
    business_v2::BusinessCommAPI::openCustomer();
    EXPECT_TRUE(catcher.urls.isEmpty());  // no base address: nothing opens

    marvane::test::WebServiceStandIn service;
    business::AccountSettings settings = business::AccountSettings::defaults();
    settings.webServiceUrl = service.baseUrl();
    ASSERT_TRUE(business::AccountSettings::set(settings));
    business_v2::BusinessCommAPI::openCustomer();
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("http");
    ASSERT_EQ(catcher.urls.size(), 1);
    const QUrl url = catcher.urls.front();
    EXPECT_EQ(url.path(), "/customerService/service");
    EXPECT_EQ(url.port(), service.server().port());
    const std::string query = url.query(QUrl::FullyEncoded).toStdString();
    EXPECT_NE(served(query).find(R"("softid":"QAVRN")"), std::string::npos);
}

}  // namespace

#include "SignedRequestTest.moc"
