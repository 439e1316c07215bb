#include "HttpServer.h"
#include "LoopbackPort.h"
#include "OrdinaryUser.h"
#include "Table.h"
#include "ThreadLimit.h"
#include "TransferTesting.h"

#include <QTest>

#include <curl/curl.h>

#include <thread>

using namespace Qt::StringLiterals;
using namespace TransferTesting;
using namespace std::chrono_literals;

class HttpFetchTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_server.emplace();
        withoutProxies();
    }

    void aBodyArrivesWhole_data()
    {
        const auto row = table<HttpReply, QByteArray>("reply", "body");
        for (const qsizetype size : { 0, 1, 16'384, 5'000'000 })
            row(QByteArray::number(size) + " bytes", HttpReply::ok(someBytes(size)), someBytes(size));
        row("in chunks", HttpReply::chunked({ "one", "two", "three" }), "onetwothree");
        row("without a length, up to the end of the connection", HttpReply::head(200).send("all of it"),
            "all of it");
        row("after an informational response",
            HttpReply()
                .send("HTTP/1.1 103 Early Hints\r\nLocation: /elsewhere\r\n\r\n")
                .send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"),
            "ok");
        row("in a coding that nobody asked for",
            HttpReply::head(200, { "Content-Encoding: gzip", "Content-Length: 5" }).send("plain"), "plain");
        for (const QByteArray &trailer : QByteArrayList { "HTTP/1.1 404 Gone: really", "Location: /elsewhere",
                                                          "Content-Length: 99999999999999999999999" }) {
            row("with the trailer " + trailer,
                HttpReply::head(200, { "Transfer-Encoding: chunked" })
                    .send("3\r\nabc\r\n0\r\n" + trailer + "\r\n\r\n"),
                "abc");
        }
    }

    void aBodyArrivesWhole()
    {
        QFETCH(HttpReply, reply);
        const HttpResponse response = fetch(m_server->serve(path, reply));
        QCOMPARE(response.status, 200);
        QTEST(response.body, "body");
    }

    void aBodyMayBeAsLargeAsAllowed()
    {
        const QUrl url = m_server->serve(path, someBytes(1000));
        QCOMPARE(Tasks::finish(fetchData(url, 1000, {})).body.size(), 1000);
    }

    void anyOtherStatusComesWithoutABody_data()
    {
        const auto row = table<int, HttpReply>("status", "reply");
        for (const int status : { 300, 304, 401, 403, 404, 407, 416, 429, 500, 503, 599 })
            row(QByteArray::number(status), status, HttpReply::status(status, "Sorry"));
        row("204, which has none", 204, HttpReply::head(204));
        row("an endless error page", 404, HttpReply::head(404).sendForever(QByteArray(100'000, 'x')));
        row("an error page larger than any body", 404,
            HttpReply::head(404, { "Content-Length: 99999999999999" }).stall());
        row("a redirect to nowhere", 302, HttpReply::redirect(""));
    }

    void anyOtherStatusComesWithoutABody()
    {
        QFETCH(HttpReply, reply);
        const HttpResponse response = fetch(m_server->serve(path, reply));
        QTEST(response.status, "status");
        QCOMPARE(response.body, QByteArray());
        QTRY_COMPARE(m_server->openConnections(), 0);
    }

    void aRedirectIsFollowedWithoutACookieOrAPassword_data()
    {
        const auto row = table<HttpReply>("reply");
        for (const int status : { 301, 302, 303, 307, 308 })
            row(QByteArray::number(status), HttpReply::redirect("/new?a=b%2Fc", status));
        const QByteArray location = "Location: /new?a=b%2Fc";
        row("with a body that never comes", HttpReply::head(302, { location, "Content-Length: 10" }).stall());
        row("with a cookie", HttpReply::head(302, { location, "Set-Cookie: a=b; Path=/" }));
    }

    void aRedirectIsFollowedWithoutACookieOrAPassword()
    {
        QFETCH(HttpReply, reply);
        QUrl url = m_server->serve(path, reply);
        url.setUserInfo(u"me:mine"_s);
        m_server->serve(u"/new"_s, "here");
        QCOMPARE(fetch(url).body, "here");
        QCOMPARE(m_server->requests().last().query, "a=b%2Fc");
        verifyThatNobodyIsNamed();
    }

    void aNameInARedirectIsNotSent()
    {
        const QByteArray port = QByteArray::number(m_server->port());
        m_server->serve(u"/new"_s, "here");
        const auto redirect = HttpReply::redirect("http://name:secret@127.0.0.1:" + port + "/new#part");
        QCOMPARE(fetch(m_server->serve(path, redirect)).body, "here");
        verifyThatNobodyIsNamed();
    }

    void asManyRedirectsAsAllowedAreFollowed_data()
    {
        const auto row = table<TransferRules, int>("rules", "allowed");
        row("by default", {}, 10);
        row("two", { .redirects = 2 }, 2);
    }

    void asManyRedirectsAsAllowedAreFollowed()
    {
        QFETCH(TransferRules, rules);
        QFETCH(int, allowed);
        const QList<HttpReply> replies(allowed, HttpReply::redirect(path.toLatin1()));
        const QUrl url = m_server->serve(path, replies + QList { HttpReply::ok("here") });
        QCOMPARE(fetch(url, rules).body, "here");
        m_server->serve(path, replies.first()); // for ever
        QCOMPARE(failure(url, rules), u"The server redirected too many times."_s);
        QCOMPARE(m_server->requestCount(path), 2 * (allowed + 1));
    }

    void aRedirectOutOfTheWebIsAnError()
    {
        const auto redirected = [this](const QByteArray &location) {
            return failure(m_server->serve(path, HttpReply::redirect(location)));
        };
        for (const char *location : { "file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/x" })
            QCOMPARE(redirected(location), u"The server redirected to an unsafe address."_s);
        QCOMPARE(redirected("http://[nowhere/"), TransferError::notUnderstood().errorDescription());
    }

    void anAddressOutsideTheWebIsNotFetched()
    {
        for (const char *address : { "file:///etc/passwd", "ftp://127.0.0.1/x", "", "/x", "http:///x" })
            QCOMPARE(failure(QUrl(QString::fromLatin1(address))), sentence(CURLE_URL_MALFORMAT));
    }

    void theRequestNamesTheLauncherAndAsksForNoCoding()
    {
        fetch(m_server->serve(path, "here"));
        const HttpRequest request = m_server->requests().constFirst();
        QCOMPARE(request.method, "GET");
        QVERIFY(request.headers.value("user-agent").startsWith("VantorPlatformer/"));
        QVERIFY(!request.headers.contains("accept-encoding"));
    }

    void theDesktopsProxyIsUsed()
    {
        HttpServer proxy;
        proxy.serve(u"http://server.invalid/list"_s, "through the proxy");
        qputenv("http_proxy", proxy.address().toEncoded());
        QCOMPARE(fetch(QUrl(u"http://server.invalid/list"_s)).body, "through the proxy");
    }

    void aProxyThatRefusesIsNamed()
    {
        const HttpServer proxy;
        qputenv("https_proxy", proxy.address().toEncoded());
        QCOMPARE(failure(QUrl(u"https://server.invalid/list"_s)), sentence(CURLE_PROXY));
    }

    void aServerOutsideTheProxyIsReachedDirectly()
    {
        const HttpServer proxy;
        qputenv("http_proxy", proxy.address().toEncoded());
        qputenv("no_proxy", "127.0.0.1");
        QCOMPARE(fetch(m_server->serve(path, "direct")).body, "direct");
        QCOMPARE(proxy.connectionCount(), 0);
    }

    void aTransferWithoutAThreadLeftIsAnError()
    {
        const QUrl url = m_server->url(path);
        QVERIFY(OrdinaryUser::run([url] {
            const ThreadLimit none;
            return failure(url) == TransferError::couldNotBegin().errorDescription();
        }));
    }

    void aStopBeforeTheRequestTouchesNoNetwork()
    {
        std::stop_source stop;
        stop.request_stop();
        QVERIFY(Tasks::failure<CancellationError>(fetchData(m_server->url(path), plenty, stop.get_token())));
        QCOMPARE(m_server->connectionCount(), 0);
    }

    void aStopDuringTheRequestEndsItAtOnce_data()
    {
        const auto row = table<HttpReply>("reply");
        const HttpReply announced = HttpReply::head(200, { "Content-Length: 10000" });
        row("before the header", HttpReply().stall());
        row("in the header", HttpReply().send("HTTP/1.1 200").stall());
        row("before the body", HttpReply(announced).stall());
        row("in the body", HttpReply(announced).send("x").stall());
        row("in a drip", HttpReply(announced).sendForever("x", 10ms));
    }

    void aStopDuringTheRequestEndsItAtOnce()
    {
        QFETCH(HttpReply, reply);
        std::stop_source stop;
        auto task = fetchData(m_server->serve(path, reply), plenty, stop.get_token());
        QTRY_COMPARE(m_server->requestCount(path), 1);
        QTest::qWait(intoTheWait);
        endsAtOnce(std::move(task), [&stop] { std::thread([&stop] { stop.request_stop(); }).join(); });
        QTRY_COMPARE(m_server->openConnections(), 0);
    }

    void aStopWhileConnectingEndsTheRequestAtOnce()
    {
        const SilentPort port;
        std::stop_source stop;
        auto task = fetchData(port.url(path), plenty, stop.get_token());
        QTest::qWait(intoTheWait);
        endsAtOnce(std::move(task), [&stop] { stop.request_stop(); });
    }

    void aStopAfterTheAnswerChangesNothing()
    {
        std::stop_source stop;
        const QUrl url = m_server->serve(path, "here");
        QCOMPARE(Tasks::finish(fetchData(url, plenty, stop.get_token())).body, "here");
        stop.request_stop();
    }

private:
    /// How long, in milliseconds, until a transfer waits for nothing but the server: by then libcurl's
    /// initial timers, which also wake it, have expired.
    static constexpr int intoTheWait = 450;

    void verifyThatNobodyIsNamed() const
    {
        for (const HttpRequest &request : m_server->requests())
            QVERIFY(!request.headers.contains("authorization") && !request.headers.contains("cookie"));
    }

    const QString path = u"/list"_s;
    std::optional<HttpServer> m_server;
};

QTEST_GUILESS_MAIN(HttpFetchTest)
#include "HttpFetchTest.moc"
