#include "Redaction.h"

#include "Table.h"

#include <ctime>

using namespace Qt::StringLiterals;

namespace {

/// The player of these tests: her home folder can be reached in two ways.
Identity ada()
{
    return { .homeFolders = { u"/home/ada"_s, u"/srv/people/ada"_s },
             .userName = u"ada"_s,
             .hostName = u"workbench"_s };
}

/// A player whose names are words that a log is full of.
Identity game()
{
    return { .homeFolders = { u"/home/game"_s }, .userName = u"game"_s, .hostName = u"level"_s };
}

QString redacted(const QString &line, const Identity &identity = ada())
{
    return Redaction(identity).redacted(line);
}

double processorSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

}

class RedactionTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void whatTellsWhoThePlayerIsIsLeftOut_data()
    {
        const auto row = table<QString, QString>("line", "expected");

        row("the home folder", u"/home/ada"_s, u"~"_s);
        row("a file in it", u"opened /home/ada/.local/share/game.log"_s, u"opened ~/.local/share/game.log"_s);
        row("the home folder with its links resolved", u"/srv/people/ada/x"_s, u"~/x"_s);
        row("at the end of a sentence", u"It is in /home/ada."_s, u"It is in ~."_s);
        row("in quotation marks", u"“/home/ada” '/home/ada' \"/home/ada\""_s, u"“~” '~' \"~\""_s);
        row("in brackets", u"(/home/ada) [/home/ada/x] {/home/ada}"_s, u"(~) [~/x] {~}"_s);
        row("in a list of paths", u"PATH=/home/ada/bin:/usr/bin:/home/ada/x"_s, u"PATH=~/bin:/usr/bin:~/x"_s);
        row("as an option", u"--path=/home/ada/x -I/home/ada/y"_s, u"--path=~/x -I~/y"_s);
        row("with repeated slashes", u"//home//ada//x"_s, u"~//x"_s);
        row("as a file's address", u"file:///home/ada/x file:/home/ada/y"_s, u"file://~/x file:~/y"_s);
        row("as an address with a computer", u"file://localhost/home/ada/x"_s, u"file://localhost~/x"_s);
        row("percent-encoded", u"path=%2Fhome%2fada%2Fx"_s, u"path=~%2Fx"_s);
        row("partly percent-encoded", u"file:///home/%61da/x"_s, u"file://~/x"_s);
        row("in another colour", u"\u001b[31m/home/\u001b[1;4mada\u001b[0m/x"_s, u"~/x"_s);
        row("with a line break inside", u"/home/ada\n/home/ada/x"_s, u"~\n~/x"_s);

        row("a folder whose name begins like it", u"/home/adam/x"_s, u"/home/<user>/x"_s);
        row("a folder that it is a part of", u"/mnt/home/ada/x"_s, u"/mnt/home/<user>/x"_s);
        row("a folder beside it", u"/srv/people/ada.old/x"_s, u"/srv/people/<user>.old/x"_s);
        row("a relative path", u"./home/ada/x home/ada/x"_s, u"./home/<user>/x home/<user>/x"_s);

        row("other accounts", u"/home/ben/x /Users/eve /var/home/bob"_s,
            u"/home/<user>/x /Users/<user> /var/home/<user>"_s);
        row("an account's number", u"/run/user/1000/bus, /run/user/0."_s,
            u"/run/user/<user>/bus, /run/user/<user>."_s);
        row("a disk", u"/media/ada/stick /run/media/ada/stick"_s,
            u"/media/<user>/stick /run/media/<user>/stick"_s);
        row("a percent-encoded account", u"file:///home/b%20e%C3%B6/x %2Fhome%2Fben%2Fx"_s,
            u"file:///home/<user>/x %2Fhome%2F<user>%2Fx"_s);
        row("the folders of accounts", u"/home /home/ /media"_s, u"/home /home/ /media"_s);
        row("the name in another path", u"/tmp/runtime-ada /var/mail/ada /tmp/ada.log"_s,
            u"/tmp/runtime-<user> /var/mail/<user> /tmp/<user>.log"_s);
        row("a word that contains it", u"/opt/canada/adapter/my_ada"_s, u"/opt/canada/adapter/my_ada"_s);
        row("the name in an address", u"https://example.org/~ada/x?by=ada"_s,
            u"https://example.org/~<user>/x?by=<user>"_s);
        row("a home folder by its name", u"~ada/x"_s, u"~<user>/x"_s);
        row("the account on a computer", u"ada@workbench ada@example.org"_s,
            u"<user>@<computer> <user>@example.org"_s);
        row("the name by itself", u"Hello, ada!"_s, u"Hello, ada!"_s);

        row("the computer in an address", u"http://workbench:80/x //WORKBENCH/share"_s,
            u"http://<computer>:80/x //<computer>/share"_s);
        row("the computer in the home network", u"workbench.local:5 workbench.lan"_s,
            u"<computer>.local:5 <computer>.lan"_s);
        row("the computer's name as a word", u"a workbench in the level"_s, u"a workbench in the level"_s);
        row("a longer name", u"http://workbench.example/ http://workbench-2/"_s,
            u"http://workbench.example/ http://workbench-2/"_s);

        row("nothing", QString(), QString());
        row("an ordinary line", u"Loading resource: res://levels/level_3.tscn"_s,
            u"Loading resource: res://levels/level_3.tscn"_s);
        row("a download", u"https://github.com/godotengine/godot-builds/releases/download/4.6-stable/x.zip"_s,
            u"https://github.com/godotengine/godot-builds/releases/download/4.6-stable/x.zip"_s);
        row("control characters", u"bell \a, nul \0, right to left \u202e"_s,
            u"bell \u2407, nul \u2400, right to left \ufffd"_s);
        row("what is no colour", u"\u001b[2J \u001b[31 \u001b"_s, u"\u241b[2J \u241b[31 \u241b"_s);
    }

    void whatTellsWhoThePlayerIsIsLeftOut()
    {
        QFETCH(const QString, line);
        QFETCH(const QString, expected);
        QCOMPARE(redacted(line), expected);
        QCOMPARE(redacted(expected), expected);
    }

    void whatGivesAccessIsLeftOut_data()
    {
        const auto row = table<QString, QString>("line", "expected");

        row("a password", u"from https://ada:s3cret@host.example/x"_s,
            u"from https://<removed>@host.example/x"_s);
        row("a password with an @", u"http://u:p@ss@proxy:3128"_s, u"http://<removed>@proxy:3128"_s);
        row("a user name", u"https://ghp_0123@github.com/x"_s, u"https://<removed>@github.com/x"_s);
        row("two addresses", u"http://a:b@c/,http://d:e@f/?x=1"_s,
            u"http://<removed>@c/,http://<removed>@f/?x=1"_s);
        row("a proxy without a scheme", u"proxy ada:s3cret@proxy.example:3128"_s,
            u"proxy <removed>@proxy.example:3128"_s);
        row("an @ later on", u"https://host.example/@scope/x?a=b@c"_s,
            u"https://host.example/@scope/x?a=b@c"_s);
        row("an @ in a game's names", u"/root/Main/@Sprite2D@25 at 12:30@2"_s,
            u"/root/Main/@Sprite2D@25 at 12:30@2"_s);

        row("a token", u"GET /x?a=1&token=abc&b=2#top"_s, u"GET /x?a=1&token=<removed>&b=2#top"_s);
        row("a token without a value", u"/x?token=&b=2"_s, u"/x?token=&b=2"_s);
        row("a token in a fragment", u"http://localhost/#access_token=abc&state=2"_s,
            u"http://localhost/#access_token=<removed>&state=2"_s);
        row("a signed address", u"https://s3.example/f?X-Amz-Date=1&X-Amz-Signature=ab%26c&versionId=7"_s,
            u"https://s3.example/f?X-Amz-Date=<removed>&X-Amz-Signature=<removed>&versionId=7"_s);
        row("another signed address", u"https://b.example/f?sv=1&sig=a%2Fb%3D&jwt=x.y.z&sp=r"_s,
            u"https://b.example/f?sv=1&sig=<removed>&jwt=<removed>&sp=r"_s);
        row("keys",
            u"http://h/?key=1&API_Key=2&apikey=3&AWSAccessKeyId=4&x=8;client_secret=5&Password=6&keys=7"_s,
            u"http://h/?key=<removed>&API_Key=<removed>&apikey=<removed>&AWSAccessKeyId=<removed>&x=8;client_secret=<removed>&Password=<removed>&keys=7"_s);
        row("an encoded name", u"?access%5Ftoken=abc&x=1"_s, u"?access%5Ftoken=<removed>&x=1"_s);
        row("an address within an address", u"?to=https%3A%2F%2Fh%2F%3Ftoken%3Dabc%26x%3D1&y=2"_s,
            u"?to=https%3A%2F%2Fh%2F%3Ftoken%3D<removed>%26x%3D1&y=2"_s);
        row("a token without a name", u"https://h/#abcdefghij0123456789 https://h/#chapter-1"_s,
            u"https://h/#<removed> https://h/#chapter-1"_s);
        row("in quotation marks", u"{\"url\":\"https://h/?token=abc\",\"x\":1}"_s,
            u"{\"url\":\"https://h/?token=<removed>\",\"x\":1}"_s);
        row("a key that is pressed", u"key=Space, token=IDENTIFIER; key = 5"_s,
            u"key=Space, token=IDENTIFIER; key = 5"_s);

        row("a list", u"a;key=W;player_position_changed_to_12345"_s,
            u"a;key=W;player_position_changed_to_12345"_s);

        row("a header", u"> Authorization: Bearer abc, def"_s, u"> Authorization: <removed>"_s);
        row("a header of a proxy", u"proxy-authorization : Basic YWRhOnM="_s,
            u"proxy-authorization : <removed>"_s);
        row("a header in a text", u"{\"Authorization\": \"Digest username=\\\"ada\\\"\"}\nnext"_s,
            u"{\"Authorization\": <removed>\nnext"_s);
        row("other headers", u"Set-Cookie: a=b\nX-Api-Key: c\nX-Auth-Token: d\nAccept: e"_s,
            u"Set-Cookie: <removed>\nX-Api-Key: <removed>\nX-Auth-Token: <removed>\nAccept: e"_s);
        row("a bearer", u"sent bearer abcdefg1.ijk to h"_s, u"sent bearer <removed> to h"_s);
        row("no header", u"authorization failed, the bearer certificate is late"_s,
            u"authorization failed, the bearer certificate is late"_s);
    }

    void whatGivesAccessIsLeftOut()
    {
        QFETCH(const QString, line);
        QFETCH(const QString, expected);
        const Identity nobody;
        QCOMPARE(redacted(line, nobody), expected);
        QCOMPARE(redacted(expected, nobody), expected);
    }

    void namesThatAreOrdinaryWordsLeaveTheTextAsItIs_data()
    {
        const auto row = table<QString, QString>("line", "expected");
        const auto unchanged = [row](const char *name, const QString &line) { row(name, line, line); };
        unchanged("text", u"the game has a level; game=level, game:level"_s);
        unchanged("the game's own files", u"res://game/level.tscn user://game/x uid://game res://level/x"_s);
        unchanged("relative paths", u"addons/game/level.gd:12"_s);
        row("below the home folder", u"/home/game/.local/share/game/level"_s, u"~/.local/share/game/level"_s);
        row("another account in a path below it", u"/home/game/backup/home/game/x"_s,
            u"~/backup/home/<user>/x"_s);
        row("where they stand for the account", u"/home/game /media/game/x game@level"_s,
            u"~ /media/<user>/x <user>@<computer>"_s);
        row("another path after it", u"/home/game/x:/opt/game/y"_s, u"~/x:/opt/<user>/y"_s);
    }

    void namesThatAreOrdinaryWordsLeaveTheTextAsItIs()
    {
        QFETCH(const QString, line);
        QFETCH(const QString, expected);
        QCOMPARE(redacted(line, game()), expected);
    }

    void aComputersNameThatIsNoWordIsLeftOutEverywhere()
    {
        const Identity identity { .homeFolders = {}, .userName = {}, .hostName = u"adas-pc7.example.org"_s };
        QCOMPARE(redacted(u"on Adas-PC7 and adas-pc7.example.org, not adas-pc77 or my-adas-pc7"_s, identity),
                 u"on <computer> and <computer>, not adas-pc77 or my-adas-pc7"_s);
        const Identity local { .homeFolders = {}, .userName = {}, .hostName = u"localhost"_s };
        QCOMPARE(redacted(u"http://localhost/"_s, local), u"http://localhost/"_s);
    }

    void namesOfAnyScriptAreFound()
    {
        const Identity identity { .homeFolders = { u"/home/jürgen 𝛼"_s },
                                  .userName = u"jürgen"_s,
                                  .hostName = {} };
        QCOMPARE(redacted(u"/home/jürgen 𝛼/x"_s, identity), u"~/x"_s);
        QCOMPARE(redacted(u"file:///home/j%C3%BCrgen%20%f0%9d%9b%bc/x"_s, identity), u"file://~/x"_s);
        QCOMPARE(redacted(u"https://h/j%c3%bcrgen/x https://h/jürgens"_s, identity),
                 u"https://h/<user>/x https://h/jürgens"_s);
    }

    void aPlayerWithoutAHomeLosesNothing_data()
    {
        const auto row = table<QString>("home");
        row("the root of the file system", u"/"_s);
        row("a relative path", u"home"_s);
        row("nothing", QString());
    }

    void aPlayerWithoutAHomeLosesNothing()
    {
        QFETCH(const QString, home);
        const Identity identity { .homeFolders = { home }, .userName = {}, .hostName = {} };
        QCOMPARE(redacted(u"/usr/home and home"_s, identity), u"/usr/home and home"_s);
    }

    void aHostileLineTakesLittleTime_data()
    {
        const auto row = table<QString>("piece");
        row("slashes", u"/"_s);
        row("encoded slashes", u"%2F"_s);
        row("homes", u"/home"_s);
        row("almost the home folder", u" /home/ad"_s);
        row("the home folder", u" /home/ada"_s);
        row("addresses", u"a://"_s);
        row("schemes", u"aaaaaaaaaaaaaaaaaaaaaaaa"_s);
        row("scheme ends", u"://"_s);
        row("user names", u"ada "_s);
        row("computers", u"//workbenc"_s);
        row("at signs", u"a:@"_s);
        row("addresses with at signs", u"a://@@"_s);
        row("parameters", u"?;"_s);
        row("ampersands", u"&"_s);
        row("names without a value", u"#a"_s);
        row("tokens", u"&token="_s);
        row("encoded tokens", u"%26token%3D"_s);
        row("headers", u"authorization"_s);
        row("headers with a value", u"cookie:\n"_s);
        row("bearers", u"bearer "_s);
        row("escapes", u"\u001b["_s);
        row("colours", u"\u001b[1m"_s);
        row("percent signs", u"%"_s);
        row("dots", u"."_s);
        row("half characters", QString(QChar(0xd83d)));
    }

    void aHostileLineTakesLittleTime()
    {
        QFETCH(const QString, piece);
        // Eight times as long as the longest line of a log; time that grew with the square of the length
        // would be minutes.
        constexpr qsizetype length = 512 * 1024;
        const Redaction redaction(ada());
        const double begin = processorSeconds();
        redaction.redacted(piece.repeated(length / piece.size()));
        const double taken = processorSeconds() - begin;
        QVERIFY2(taken < 5, qPrintable(u"%1 s"_s.arg(taken)));
    }

    void aFullLogOfHostileLinesTakesSeconds()
    {
        constexpr qsizetype longestLine = 64 * 1024;
        // More would not be kept: see LogStore::maxTextLength.
        constexpr int lines = 12 * 1024 * 1024 / longestLine;
        const QStringList pieces { u"/home/ad"_s, u"&token="_s, u"a://b@"_s, u"%2Fhome"_s,
                                   u"plain words "_s };
        const Redaction redaction(ada());
        const double begin = processorSeconds();
        for (int line = 0; line < lines; ++line) {
            const QString &piece = pieces.at(line % pieces.size());
            redaction.redacted(piece.repeated(longestLine / piece.size()));
        }
        const double taken = processorSeconds() - begin;
        qInfo("%d lines of %lld characters: %.2f s", lines, static_cast<long long>(longestLine), taken);
        QVERIFY(taken < 60);
    }
};

QTEST_APPLESS_MAIN(RedactionTest)
#include "RedactionTest.moc"
