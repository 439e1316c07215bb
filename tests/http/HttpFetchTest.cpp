#include "CancellationError.h"
#include "HttpServer.h"
#include "OrdinaryUser.h"
#include "ThreadLimit.h"
#include "TransferTesting.h"

#include <QTest>

#include <thread>

using namespace Qt::StringLiterals;
using namespace TransferTesting;

class HttpFetchTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_server.emplace();
        withoutProxies();
    }

    void aBodyComesWhole_data()
    {
        QTest::addColumn<qsizetype>("size");
        for (const qsizetype size : { 0, 1, 16'384, 5'000'000 })
            QTest::addRow("%lld bytes", static_cast<long long>(size)) << size;
    }

    void aBodyComesWhole()
    {
        QFETCH(qsizetype, size);
        const QByteArray bytes = someBytes(size);
        m_server->serve(u"/list"_s, bytes);
        const HttpResponse response = fetch(m_server->url(u"/list"_s));
        QCOMPARE(response.status, 200);
        QVERIFY(response.body == bytes);
    }

    void aChunkedBodyComesWhole()
    {
        m_server->serve(u"/list"_s, HttpReply::chunked({ "one", "two", "three" }));
        QCOMPARE(fetch(m_server->url(u"/list"_s)).body, "onetwothree");
    }

    void aBodyWithoutALengthEndsWithTheConnection()
    {
        m_server->serve(u"/list"_s, HttpReply::head(200).send("all of it"));
        QCOMPARE(fetch(m_server->url(u"/list"_s)).body, "all of it");
    }

    void informationBeforeTheAnswerIsPassedOver()
    {
        m_server->serve(u"/list"_s,
                        HttpReply()
                            .send("HTTP/1.1 103 Early Hints\r\nLocation: /elsewhere\r\n\r\n")
                            .send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"));
        QCOMPARE(fetch(m_server->url(u"/list"_s)).body, "ok");
    }

    void aTransferWithoutAThreadLeftSaysSo()
    {
        const QUrl address = m_server->url(u"/list"_s);
        QVERIFY(OrdinaryUser::run([address] {
            const ThreadLimit none;
            return failure(address) == u"The system has no room for another transfer."_s;
        }));
    }

    void anEmptyAnswerIsGood()
    {
        m_server->serve(u"/list"_s, HttpReply::head(204));
        const HttpResponse response = fetch(m_server->url(u"/list"_s));
        QCOMPARE(response.status, 204);
        QCOMPARE(response.body, QByteArray());
    }

    void aRefusalGivesItsStatusWithoutItsBody_data()
    {
        QTest::addColumn<int>("status");
        for (const int status : { 300, 304, 401, 403, 404, 407, 416, 429, 500, 503, 599 })
            QTest::addRow("%d", status) << status;
    }

    void aRefusalGivesItsStatusWithoutItsBody()
    {
        QFETCH(int, status);
        m_server->serve(u"/list"_s, HttpReply::status(status, "Sorry"));
        const HttpResponse response = fetch(m_server->url(u"/list"_s));
        QCOMPARE(response.status, status);
        QCOMPARE(response.body, QByteArray());
    }

    void anEndlessErrorPageCostsNothing()
    {
        m_server->serve(u"/list"_s, HttpReply::head(404).sendForever(QByteArray(100'000, 'x')));
        QCOMPARE(fetch(m_server->url(u"/list"_s)).status, 404);
        QTRY_COMPARE(m_server->openConnections(), 0);
    }

    void anErrorPageLargerThanAnyBodyIsStillARefusal()
    {
        m_server->serve(u"/list"_s, HttpReply::head(404, { "Content-Length: 99999999999999" }).stall());
        QCOMPARE(fetch(m_server->url(u"/list"_s)).status, 404);
    }

    void aRedirectIsFollowed_data()
    {
        QTest::addColumn<int>("status");
        for (const int status : { 301, 302, 303, 307, 308 })
            QTest::addRow("%d", status) << status;
    }

    void aRedirectIsFollowed()
    {
        QFETCH(int, status);
        m_server->serve(u"/old"_s, HttpReply::redirect("/new?a=b%2Fc", status));
        m_server->serve(u"/new"_s, "here");
        QCOMPARE(fetch(m_server->url(u"/old"_s)).body, "here");
        QCOMPARE(m_server->requests().last().query, "a=b%2Fc");
    }

    void aRedirectWithABodyThatNeverComesIsFollowed()
    {
        m_server->serve(u"/old"_s, HttpReply::head(302, { "Location: /new", "Content-Length: 10" }).stall());
        m_server->serve(u"/new"_s, "here");
        QCOMPARE(fetch(m_server->url(u"/old"_s)).body, "here");
    }

    void aRedirectToNowhereIsARefusal()
    {
        m_server->serve(u"/old"_s, HttpReply::redirect(""));
        QCOMPARE(fetch(m_server->url(u"/old"_s)).status, 302);
    }

    void aRedirectLoopEnds()
    {
        m_server->serve(u"/loop"_s, HttpReply::redirect("/loop"));
        QCOMPARE(failure(m_server->url(u"/loop"_s)), u"The server redirected too many times."_s);
        QCOMPARE(m_server->requestCount(u"/loop"_s), 11);
    }

    void asManyRedirectsAsAllowedAreFollowed()
    {
        m_server->serve(u"/a"_s, HttpReply::redirect("/b"));
        m_server->serve(u"/b"_s, HttpReply::redirect("/c"));
        m_server->serve(u"/c"_s, "here");
        TransferRules rules;
        rules.redirects = 2;
        QCOMPARE(fetch(m_server->url(u"/a"_s), rules).body, "here");
        rules.redirects = 1;
        QCOMPARE(failure(m_server->url(u"/a"_s), rules), u"The server redirected too many times."_s);
    }

    void aRedirectOutOfTheWebIsRefused_data()
    {
        QTest::addColumn<QByteArray>("location");
        for (const char *location : { "file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/x" })
            QTest::addRow("%s", location) << QByteArray(location);
    }

    void aRedirectOutOfTheWebIsRefused()
    {
        QFETCH(QByteArray, location);
        m_server->serve(u"/old"_s, HttpReply::redirect(location));
        QCOMPARE(failure(m_server->url(u"/old"_s)), u"The server redirected to an unsafe address."_s);
    }

    void aRedirectThatIsNoAddressIsAnError()
    {
        m_server->serve(u"/old"_s, HttpReply::redirect("http://[nowhere/"));
        QCOMPARE(failure(m_server->url(u"/old"_s)), u"The server's answer could not be understood."_s);
    }

    void nobodyIsToldANameOrAPassword()
    {
        QUrl url = m_server->url(u"/old"_s);
        const QByteArray port = QByteArray::number(m_server->port());
        m_server->serve(u"/old"_s, HttpReply::redirect("http://name:secret@127.0.0.1:" + port + "/new#part"));
        m_server->serve(u"/new"_s, "here");
        url.setUserInfo(u"me:mine"_s);
        QCOMPARE(fetch(url).body, "here");
        for (const HttpRequest &request : m_server->requests()) {
            QVERIFY(!request.headers.contains("authorization"));
            QVERIFY(!request.headers.contains("cookie"));
        }
    }

    void aCookieIsNotKept()
    {
        m_server->serve(u"/old"_s, HttpReply::head(302, { "Location: /new", "Set-Cookie: a=b; Path=/" }));
        m_server->serve(u"/new"_s, "here");
        fetch(m_server->url(u"/old"_s));
        QVERIFY(!m_server->requests().last().headers.contains("cookie"));
    }

    void theRequestSaysWhoAsksAndAsksForNoCoding()
    {
        m_server->serve(u"/list"_s, "here");
        fetch(m_server->url(u"/list"_s));
        const HttpRequest request = m_server->requests().constFirst();
        QCOMPARE(request.method, "GET");
        QVERIFY(request.headers.value("user-agent").startsWith("VantorPlatformer/"));
        QVERIFY(!request.headers.contains("accept-encoding"));
    }

    void aCodingThatNobodyAskedForStaysAsItCame()
    {
        m_server->serve(
            u"/list"_s,
            HttpReply::head(200, { "Content-Encoding: gzip", "Content-Length: 5" }).send("plain"));
        QCOMPARE(fetch(m_server->url(u"/list"_s)).body, "plain");
    }

    void anAddressOutsideTheWebIsNotFetched_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::newRow("file") << QUrl(u"file:///etc/passwd"_s);
        QTest::newRow("ftp") << QUrl(u"ftp://127.0.0.1/x"_s);
        QTest::newRow("nothing") << QUrl();
        QTest::newRow("relative") << QUrl(u"/x"_s);
        QTest::newRow("no host") << QUrl(u"http:///x"_s);
    }

    void anAddressOutsideTheWebIsNotFetched()
    {
        QFETCH(QUrl, url);
        QCOMPARE(failure(url), u"The address is not a web address."_s);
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
        HttpServer proxy;
        qputenv("https_proxy", proxy.address().toEncoded());
        QCOMPARE(failure(QUrl(u"https://server.invalid/list"_s)),
                 u"The proxy server refused the connection."_s);
    }

    void aPlacesOutsideTheProxyIsReachedDirectly()
    {
        HttpServer proxy;
        m_server->serve(u"/list"_s, "direct");
        qputenv("http_proxy", proxy.address().toEncoded());
        qputenv("no_proxy", "127.0.0.1");
        QCOMPARE(fetch(m_server->url(u"/list"_s)).body, "direct");
        QCOMPARE(proxy.connectionCount(), 0);
    }

    void aStopBeforeTheRequestTouchesNoNetwork()
    {
        std::stop_source stop;
        stop.request_stop();
        QVERIFY(Tasks::failure<CancellationError>(
            fetchData(m_server->url(u"/list"_s), plenty, stop.get_token())));
        QCOMPARE(m_server->connectionCount(), 0);
    }

    void aStopDuringTheRequestEndsItAtOnce()
    {
        m_server->serve(u"/list"_s, HttpReply().stall());
        std::stop_source stop;
        auto task = fetchData(m_server->url(u"/list"_s), plenty, stop.get_token());
        QTRY_COMPARE(m_server->requestCount(u"/list"_s), 1);
        QElapsedTimer time;
        time.start();
        std::thread([&stop] { stop.request_stop(); }).join();
        QVERIFY(Tasks::failure<CancellationError>(std::move(task)));
        QVERIFY2(time.elapsed() < 400, QByteArray::number(time.elapsed()).constData());
        QTRY_COMPARE(m_server->openConnections(), 0);
    }

    void aStopAfterTheAnswerChangesNothing()
    {
        m_server->serve(u"/list"_s, "here");
        std::stop_source stop;
        QCOMPARE(Tasks::finish(fetchData(m_server->url(u"/list"_s), plenty, stop.get_token())).body, "here");
        stop.request_stop();
    }

private:
    std::optional<HttpServer> m_server;
};

QTEST_GUILESS_MAIN(HttpFetchTest)
#include "HttpFetchTest.moc"
