/*
 * Checks how the update feed is read, which version is offered and how a transfer succeeds or
 * fails. The first three tests hand text straight to the static TQUpdateFeed functions; the others
 * use a fixture whose TQUpdateCheck has its timer, choice sheet and URL opener replaced by
 * recorders. A check fetches the feed from the UpdateBaseAddress setting, chooses among its
 * versions and ends with checkFinished, after which the test reads the recorded offers, alerts,
 * delayed blocks and stored date. Where a transfer should succeed, the local server's certificate
 * is registered and its address set before the check starts.
 */
#include "app/TQUpdateCheck.h"
#include "app/TQUpdateFeed.h"

#include "library/TQPreferencesController.h"
#include "platform/TQUserDefaults.h"
#include "tests/app/TQUpdateTestServer.h"
#include "tests/support/TQAlertCapture.h"
#include "tests/support/TQTestLogCapture.h"

#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Wraps version elements in a complete feed for this product. The cases about refused headers pass
// their own opening tag in place of the standard one.
QByteArray updateFeedWith(const QByteArray &versionElements, const QByteArray &header = {})
{
    const QByteArray opening =
        header.isEmpty() ? QByteArray("<versiondata name=\"Pavrolinsketh\" platform=\"Linux\">") : header;
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + opening + "\n<versionlist>\n" + versionElements +
           "\n</versionlist>\n</versiondata>\n";
}

// Asks for the same product and platform as the standard header of updateFeedWith, so a body is
// refused for them only when a case changes that header.
std::optional<QStringList> updateFeedVersions(const QByteArray &body)
{
    return TQUpdateFeed::versionsFromFeed_productName_platform(body, QStringLiteral("Pavrolinsketh"),
                                                              QStringLiteral("Linux"));
}

struct UpdateFeedCase {
    const char *name;
    QByteArray body;
    // No value means that the feed was refused as a whole; an empty list means that it was
    // accepted but gave no version.
    std::optional<QStringList> expected;
    // In the table below, only text that is not UTF-8 and a body over the cap write to the log. A
    // feed for another product or platform is refused silently.
    bool logged;
};

} // namespace

TEST(TQUpdateFeed, ReadsTheVersionsOfThisProductsFeedAsTheTagScannerDoes)
{
    // One element is 25 bytes long, so repeating it maximumBodySize / 20 times gives about 1.25
    // times the cap.
    const QByteArray hugeFeed =
        updateFeedWith(QByteArray("<version number=\"1.0.1\"/>").repeated(TQUpdateFeed::maximumBodySize / 20));
    QByteArray manyVersions;
    QStringList firstVersions;
    // Runs 500 past the bound with numbers that all differ, so the list is cut by the element
    // count and not by the dropping of repeats.
    for (int i = 0; i < TQUpdateFeed::maximumElementCount + 500; ++i) {
        const QByteArray number = "1.0." + QByteArray::number(i);
        manyVersions += "<version number=\"" + number + "\"/>";
        if (i < TQUpdateFeed::maximumElementCount)
            firstVersions << QString::fromLatin1(number);
    }
    // For cases whose text does not fit the frame of updateFeedWith, such as a version placed
    // before the list.
    const QByteArray header("<versiondata name=\"Pavrolinsketh\" platform=\"Linux\">");
    // The opening tag must match exactly, while damage further on costs only entries. An opening
    // quote with no closing one before the end of its element loses just that element, so 3.0 is
    // still read; a number with no quote at all ends the scan, which leaves 1.5 and drops 3.0. The
    // cut at 90 bytes falls right behind the opening tag: 38 bytes of XML declaration, 1 line
    // break and 51 bytes of tag.
    const std::vector<UpdateFeedCase> cases = {
        {"two versions", updateFeedWith("<version number=\"11.0.3\"/><version number=\"12.0\"/>"),
         QStringList{"11.0.3", "12.0"}, false},
        {"an empty number is skipped, a repeat is reported once",
         updateFeedWith("<version number=\"\"/><version number=\"2.0\"/><version number=\"2.0\"/>"),
         QStringList{"2.0"}, false},
        {"a version outside the list does not count",
         header + "<version number=\"9.0\"/><versionlist><version number=\"1.2\"/></versionlist></versiondata>",
         QStringList{"1.2"}, false},
        {"a stray ampersand", updateFeedWith("<note>R&D</note><version number=\"2.0\"/>"), QStringList{"2.0"}, false},
        {"a version inside another element",
         updateFeedWith("<group><version number=\"2.0\"/></group>"), QStringList{"2.0"}, false},
        {"a root never closed", header + "<versionlist><version number=\"2.0\"/></versionlist>", QStringList{"2.0"},
         false},
        {"text broken after the list", updateFeedWith("<version number=\"2.0\"/>") + "<trailing", QStringList{"2.0"},
         false},
        {"a value without its closing quote gives nothing, the scan goes on",
         updateFeedWith("<version number=\"2.0/><version number=\"3.0\"/>"), QStringList{"3.0"}, false},
        {"a version without quotes ends the scan",
         updateFeedWith("<version number=\"1.5\"/><version number=2.0/><version number=\"3.0\"/>"),
         QStringList{"1.5"}, false},
        {"single quotes are no quotes", updateFeedWith("<version number='2.0'/>"), QStringList{}, false},
        {"the scan stops after its bound", updateFeedWith(manyVersions), firstVersions, false},
        {"an empty list", updateFeedWith(""), QStringList{}, false},
        {"a header in single quotes",
         updateFeedWith("<version number=\"2.0\"/>", "<versiondata name='Pavrolinsketh' platform='Linux'>"),
         std::nullopt, false},
        {"attributes in the other order",
         updateFeedWith("<version number=\"2.0\"/>", "<versiondata platform=\"Linux\" name=\"Pavrolinsketh\">"),
         std::nullopt, false},
        {"another product",
         updateFeedWith("<version number=\"2.0\"/>", "<versiondata name=\"Other\" platform=\"Linux\">"), std::nullopt,
         false},
        {"another platform",
         updateFeedWith("<version number=\"2.0\"/>", "<versiondata name=\"Pavrolinsketh\" platform=\"Mac\">"),
         std::nullopt, false},
        {"an extra attribute",
         updateFeedWith("<version number=\"2.0\"/>",
                        "<versiondata name=\"Pavrolinsketh\" platform=\"Linux\" beta=\"1\">"),
         std::nullopt, false},
        {"an unclosed list tag", header + "<versionlist</versionlist></versiondata>", std::nullopt, false},
        {"cut short before the list", updateFeedWith("<version number=\"2.0\"/>").left(90), std::nullopt, false},
        {"not UTF-8", updateFeedWith("<version number=\"2.0\xff\"/>"), std::nullopt, true},
        {"empty", QByteArray(), std::nullopt, false},
        {"larger than the cap", hugeFeed, std::nullopt, true},
    };
    for (const UpdateFeedCase &c : cases) {
        // A new capture for each case, so that a line logged by one is not counted for the next.
        TQTestLogCapture log;
        EXPECT_EQ(updateFeedVersions(c.body), c.expected) << c.name;
        EXPECT_EQ(!log.lines().isEmpty(), c.logged) << c.name << ": " << log.lines().join('\n').toStdString();
    }
}

TEST(TQUpdateFeed, TheElementScannerFindsTheFirstElementOfTheTag)
{
    // The content starts one character after the tag's name. For a plain b element that skips the
    // closing bracket and leaves x; with an attribute it skips the space, so the attribute text
    // stays in; for bc it skips the c. When the closing tag follows the name directly, the content
    // would start inside it, so there is none, though the element with its tags is still found.
    const struct {
        QString text;
        QString tag;
        std::optional<QString> content;
        std::optional<QString> element;
    } cases[] = {
        {"a<b>x</b>c", "b", "x", "<b>x</b>"},
        {"<b/><b>x</b>", "b", "", "<b/>"},
        {"<b>x<c/></b>", "b", "x<c/>", "<b>x<c/></b>"},
        // The content starts one character after the tag, whatever it is.
        {"<b k=\"v\">x</b>", "b", "k=\"v\">x", "<b k=\"v\">x</b>"},
        // A tag whose name starts with the tag matches.
        {"<bc>x</b>", "b", ">x", "<bc>x</b>"},
        {"<b></b>", "b", "", "<b></b>"},
        // The closing tag comes before the content could begin.
        {"<b</b>", "b", std::nullopt, "<b</b>"},
        {"<b>x", "b", std::nullopt, std::nullopt},
        {"<b x", "b", std::nullopt, std::nullopt},
        {"<c>x</c>", "b", std::nullopt, std::nullopt},
        {"", "b", std::nullopt, std::nullopt},
        {"<b>x</b>", "", std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TQUpdateFeed::substringFromString_delimitedBy(c.text, c.tag), c.content);
        // The short form has to agree with the long one called with false.
        EXPECT_EQ(TQUpdateFeed::substringFromString_delimitedBy_includeTags(c.text, c.tag, false), c.content);
        EXPECT_EQ(TQUpdateFeed::substringFromString_delimitedBy_includeTags(c.text, c.tag, true), c.element);
    }
}

TEST(TQUpdateFeed, TheAttributeCollectorReadsDoubleQuotedValuesElementByElement)
{
    const struct {
        QString tag;
        QString attribute;
        QString text;
        // No value answers an empty text, tag or attribute name; text that merely lacks the
        // element gives an empty list. Empty and repeated values are dropped, so 1, 1, nothing, 3
        // becomes 1, 3.
        std::optional<QStringList> values;
    } cases[] = {
        {"v", "n", "<v n=\"1\"/><v n=\"2\">x</v>", QStringList{"1", "2"}},
        {"v", "n", "<v n=\"1\"/><v n=\"1\"/><v n=\"\"/><v n=\"3\"/>", QStringList{"1", "3"}},
        // An element without the attribute, or without a quote before its ">", ends the scan.
        {"v", "n", "<v n=\"1\"/><v/><v n=\"2\"/>", QStringList{"1"}},
        {"v", "n", "<v n=1/><v n=\"2\"/>", QStringList{}},
        // The attribute is found as plain text: here inside "on".
        {"v", "n", "<v on=\"x\" n=\"2\"/>", QStringList{"x"}},
        {"v", "n", "no elements", QStringList{}},
        {"v", "n", "", std::nullopt},
        {"", "n", "<v n=\"1\"/>", std::nullopt},
        {"v", "", "<v n=\"1\"/>", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TQUpdateFeed::arrayWithTag_attribute_fromString(c.tag, c.attribute, c.text), c.values);
    }
}

namespace {

struct UpdateOffer {
    QString message;
    QString info;
    // Calling it stands for pressing Visit Website. Until a test does so, no page is opened.
    std::function<void()> confirm;
};

class TQUpdateCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test starts without a stored date of the last check; several of them conclude from
        // its absence that a check did not succeed.
        TQUserDefaults::useIsolatedStore(folder.filePath(QStringLiteral("settings.ini")));
        TQUserDefaults::standardUserDefaults().registerDefaults(TQUpdateCheck::factoryDefaults());
        // Keeps the delay and the block instead of starting a timer, so a retry due in 30 seconds
        // runs when the test calls it, and otherwise not at all.
        check.setScheduler([this](std::chrono::milliseconds delay, std::function<void()> block) {
            scheduled.push_back({delay, std::move(block)});
        });
        // Records the question and leaves it unanswered. The button titles are checked here, so
        // that happens for each offer a test receives.
        check.setChoicePresenter([this](const QString &message, const QString &info, const QString &ok,
                                        const QString &cancel, const std::function<void()> &confirmed) {
            EXPECT_EQ(ok, QStringLiteral("Visit Website"));
            EXPECT_EQ(cancel, QStringLiteral("Cancel"));
            offers.push_back({message, info, confirmed});
        });
        check.setURLOpener([this](const QUrl &url) { opened << url; });
        // The feeds in the tests are written around this version: 11.0.2 is an update to it and
        // 12.0 a major release.
        check.setAppVersionString(QStringLiteral("11.0.1"));
    }

    void useServer(TQUpdateTestServer &server)
    {
        // The check takes its address from this setting, so a loop that makes a new server for
        // each case calls this each time.
        TQUserDefaults::standardUserDefaults().setString(server.baseAddress(), QStringLiteral("UpdateBaseAddress"));
    }

    // Runs one check and waits for its answer.
    void runCheck(bool automatic)
    {
        // The spy exists before the check starts, because a check may finish inside the call. In
        // that case the signal is already recorded, and wait() would sit out its 15 seconds for a
        // second one.
        QSignalSpy finished(&check, &TQUpdateCheck::checkFinished);
        check.checkForUpdateAutomatically(automatic);
        if (finished.isEmpty()) {
            ASSERT_TRUE(finished.wait(15000));
        }
    }

    QTemporaryDir folder;
    TQUpdateCheck check;
    // In order of scheduling: the delay asked for and the block to run after it.
    std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> scheduled;
    std::vector<UpdateOffer> offers;
    QList<QUrl> opened;
    // Catches the alerts of the whole test. Tests with several cases open another capture inside
    // their loop, so that each case sees only its own.
    TQAlertCapture alerts;
};

struct UpdateChoiceCase {
    const char *current;
    QStringList versions;
    bool automatic;
    QString offered; // the sheet's message, or the alert's, or empty for silence
};

} // namespace

TEST_F(TQUpdateCheckTest, OffersTheNewestFittingVersion)
{
    // A newer version with the same major number goes before a new major one: 11.0.1 is offered
    // 11.0.3 although 12.0 is listed. Among equals the first listed wins, not the highest or the
    // lowest: 11.0.2 before 11.0.5, and 13.0 before 12.1. 11.0.1b3 does not count as newer than
    // 11.0.1. If nothing fits, only a manual check says so.
    const std::vector<UpdateChoiceCase> cases = {
        {"11.0.1", {"11.0.3", "12.0"}, false, "A newer version (11.0.3) of Pavrolinsketh is available!"},
        {"11.0.3", {"11.0.3", "12.0"}, false, "Pavrolinsketh 12 is now available (you have version 11)."},
        {"11.0.1", {"11.0.2", "11.0.5"}, true, "A newer version (11.0.2) of Pavrolinsketh is available!"},
        {"11.0.1", {"13.0", "12.1"}, true, "Pavrolinsketh 13 is now available (you have version 11)."},
        {"11.0.1", {"11.0.1", "10.4"}, false, "This program is up-to-date."},
        {"11.0.1", {"11.0.1", "10.4"}, true, ""},
        {"11.0.1", {"11.0.1b3"}, false, "This program is up-to-date."},
    };
    for (const UpdateChoiceCase &c : cases) {
        offers.clear();
        TQAlertCapture shown;
        check.setAppVersionString(QString::fromLatin1(c.current));
        // Enters at the choice, behind the transfer, so the table needs no server.
        check.validateVersionStrings_forAutoCheck(c.versions, c.automatic);
        QString said;
        // A captured alert is its message, a bar and the further text; only the part before the
        // bar is compared. If neither an offer nor an alert came, said stays empty, which is the
        // expected silence.
        if (!offers.empty())
            said = offers.front().message;
        else if (!shown.alerts().isEmpty())
            said = shown.alerts().front().section(QLatin1Char('|'), 0, 0);
        EXPECT_EQ(said, c.offered) << c.current << " " << c.versions.join(',').toStdString();
        EXPECT_LE(offers.size() + shown.alerts().size(), 1u);
    }
}

TEST_F(TQUpdateCheckTest, ConfirmingAnOfferOpensItsPage)
{
    // The base has no slash at its end, yet both expected addresses have one before the appended
    // path.
    TQUserDefaults::standardUserDefaults().setString(QStringLiteral("https://updates.example/base"),
                                                     QStringLiteral("UpdateBaseAddress"));
    // The step from 11.0.1 to 11.0.2 is an update, the next one from 11.0.2 to 12.0 a major
    // release. Each has its own question and its own page.
    check.validateVersionStrings_forAutoCheck({"11.0.2"}, false);
    check.setAppVersionString(QStringLiteral("11.0.2"));
    check.validateVersionStrings_forAutoCheck({"12.0"}, false);
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(offers[0].info, QStringLiteral("Would you like to go to the website now to download the update?"));
    EXPECT_EQ(offers[1].info, QStringLiteral("Would you like to visit our website and learn more about this major release?"));
    // Confirmed only after both offers were made, so each stored block must have kept its own
    // page.
    offers[0].confirm();
    offers[1].confirm();
    EXPECT_EQ(opened, (QList<QUrl>{QUrl("https://updates.example/base/support/updates/"),
                                   QUrl("https://updates.example/base/pavrolinsketh/")}));
}

TEST_F(TQUpdateCheckTest, ANewerVersionOnTheServerIsOfferedAndAnEqualOneIsNot)
{
    // TLS compares the certificate with the address connected to, so the identity is made for
    // 127.0.0.1.
    const TQUpdateTestIdentity identity = TQUpdateTestIdentity::make(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(identity.isValid());
    TQUpdateTestServer server(identity);
    useServer(server);
    // Without this the check does not accept the server's certificate and the transfer fails, as
    // the untrusted case of the next test shows.
    check.setAdditionalCACertificates({identity.certificate});

    server.setBody(updateFeedWith("<version number=\"11.0.2\"/>"));
    runCheck(true);
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].message, QStringLiteral("A newer version (11.0.2) of Pavrolinsketh is available!"));
    // An answered check stores its date. The tests of failed checks rely on the reverse, that no
    // date appears.
    EXPECT_TRUE(TQPreferencesController::dateOfLastUpdateCheck().has_value());

    ASSERT_EQ(server.requests().size(), 1);
    const QByteArray request = server.requests().front();
    EXPECT_TRUE(request.startsWith("GET /support/updates/VersionData-PKM.xml HTTP/1.1\r\n")) << request.toStdString();
    // The agent string carries the version set in SetUp, so changing it there changes this
    // expectation too.
    EXPECT_TRUE(request.contains("User-Agent: Pavrolinsketh:L:11.0.1:(Linux:")) << request.toStdString();
    EXPECT_TRUE(request.contains("Pragma: no-cache")) << request.toStdString();

    offers.clear();
    server.setBody(updateFeedWith("<version number=\"11.0.1\"/>"));
    // Run as a manual check, since an automatic one says nothing when no version is newer. The
    // single alert below also shows that the automatic check before raised none.
    runCheck(false);
    EXPECT_TRUE(offers.empty());
    EXPECT_EQ(alerts.alerts(), QStringList{QStringLiteral("This program is up-to-date.|")});
}

TEST_F(TQUpdateCheckTest, HostileServersGiveNoUpdate)
{
    const TQUpdateTestIdentity trusted = TQUpdateTestIdentity::make(QStringLiteral("127.0.0.1"));
    // Both identities are made for the same address, so they differ only in which certificate is
    // registered with the check.
    const TQUpdateTestIdentity stranger = TQUpdateTestIdentity::make(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(trusted.isValid() && stranger.isValid());
    check.setAdditionalCACertificates({trusted.certificate});

    struct HostileCase {
        const char *name;
        const TQUpdateTestIdentity *identity;
        QByteArray body;
        TQUpdateTestServer::Mode mode;
        bool reportsAnError; // a manual check tells the user the transfer failed
    };
    // Newer than 11.0.1 and well formed, so in the cases that use it the missing offer is due to
    // the size, the stall or the certificate.
    const QByteArray newer = updateFeedWith("<version number=\"12.0\"/>");
    // In the first two cases the transfer itself does not count as failed; the content is refused,
    // which is logged but brings neither an alert nor a retry. In the last two the transfer fails:
    // an automatic check schedules a retry, a manual one shows an alert. The huge body is a valid
    // feed followed by spaces of twice the cap, so only its size speaks against it.
    const std::vector<HostileCase> cases = {
        {"malformed", &trusted, "<versiondata name=\"Pavrolinsketh\" platform=\"Linux\"><versionlist</versionlist>",
         TQUpdateTestServer::Mode::Answer, false},
        {"huge", &trusted, newer + QByteArray(2 * TQUpdateFeed::maximumBodySize, ' '),
         TQUpdateTestServer::Mode::Answer, false},
        {"slow", &trusted, newer, TQUpdateTestServer::Mode::Stall, true},
        {"untrusted certificate", &stranger, newer, TQUpdateTestServer::Mode::Answer, true},
    };
    for (const HostileCase &c : cases) {
        for (const bool automatic : {true, false}) {
            // Only the slow server meets a short time-out; the others have all
            // the time a busy machine may need.
            check.setTransferTimeout(std::chrono::milliseconds(c.mode == TQUpdateTestServer::Mode::Stall ? 400 : 20000));
            TQUpdateTestServer server(*c.identity);
            server.setBody(c.body);
            server.setMode(c.mode);
            useServer(server);
            offers.clear();
            // Emptied so that the count below covers this run alone.
            scheduled.clear();
            TQAlertCapture shown;
            TQTestLogCapture log;
            runCheck(automatic);
            EXPECT_TRUE(offers.empty()) << c.name;
            EXPECT_FALSE(log.lines().isEmpty()) << c.name;
            // Stays absent through all eight runs, because a refused or failed feed is not
            // recorded as a check made.
            EXPECT_FALSE(TQPreferencesController::dateOfLastUpdateCheck().has_value()) << c.name;
            if (automatic) {
                EXPECT_TRUE(shown.alerts().isEmpty()) << c.name;
                // Only two automatic runs fail in the transfer, fewer than the three retries
                // allowed, so both can still schedule one. More such cases in this table could use
                // up the allowance.
                EXPECT_EQ(scheduled.size(), c.reportsAnError ? 1u : 0u) << c.name;
            } else if (c.reportsAnError) {
                ASSERT_EQ(shown.alerts().size(), 1) << c.name;
                EXPECT_TRUE(shown.alerts().front().startsWith(QStringLiteral("Error checking for update!|"))) << c.name;
            } else {
                EXPECT_TRUE(shown.alerts().isEmpty()) << c.name;
            }
        }
    }
}

TEST_F(TQUpdateCheckTest, ATransferStillRunningAtItsDeadlineFails)
{
    const TQUpdateTestIdentity identity = TQUpdateTestIdentity::make(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(identity.isValid());
    check.setAdditionalCACertificates({identity.certificate});
    // A byte every tenth of a second never trips the time-out for silence,
    // and the whole feed would take minutes.
    check.setTransferTimeout(std::chrono::milliseconds(20000));
    // The deadline limits the transfer as a whole, while the time-out counts only silence and is
    // set far above it here.
    check.setTransferDeadline(std::chrono::milliseconds(600));
    // The 2000 spaces alone take 200 seconds at ten bytes a second, well past both the deadline
    // and the 15 seconds that runCheck waits.
    const QByteArray feed = updateFeedWith("<version number=\"12.0\"/>") + QByteArray(2000, ' ');
    for (const bool automatic : {true, false}) {
        SCOPED_TRACE(automatic ? "automatic" : "from the menu");
        TQUpdateTestServer server(identity);
        server.setBody(feed);
        server.setMode(TQUpdateTestServer::Mode::Trickle);
        useServer(server);
        scheduled.clear();
        TQAlertCapture shown;
        TQTestLogCapture log;
        runCheck(automatic);
        // The state must be reset after a failure too: a call made while a check is running joins
        // it and starts no transfer of its own.
        EXPECT_FALSE(check.isChecking());
        EXPECT_TRUE(offers.empty());
        EXPECT_FALSE(TQPreferencesController::dateOfLastUpdateCheck().has_value());
        // The log gives the deadline of 600 milliseconds in seconds.
        EXPECT_TRUE(log.lines().join('\n').contains(QStringLiteral("not received within 0.6 s")));
        if (automatic) {
            EXPECT_TRUE(shown.alerts().isEmpty());
            ASSERT_EQ(scheduled.size(), 1u);
            EXPECT_EQ(scheduled.front().first, TQUpdateCheck::retryDelay);
        } else {
            // Retries belong to automatic checks; a manual one reports the failure at once and
            // leaves it at that.
            EXPECT_TRUE(scheduled.empty());
            EXPECT_EQ(shown.alerts(), QStringList{QStringLiteral("Error checking for update!|The update server did "
                                                                 "not send the version list in time.")});
        }
    }
}

TEST_F(TQUpdateCheckTest, ACheckFromTheMenuDuringAnAutomaticOneIsAnsweredByIt)
{
    const TQUpdateTestIdentity identity = TQUpdateTestIdentity::make(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(identity.isValid());
    check.setAdditionalCACertificates({identity.certificate});
    const struct {
        const char *what;
        QByteArray feed;
        QString offer;
        QStringList alerts;
    } cases[] = {
        {"nothing newer", updateFeedWith("<version number=\"11.0.1\"/>"), QString(),
         {QStringLiteral("This program is up-to-date.|")}},
        {"a newer version", updateFeedWith("<version number=\"11.0.2\"/>"),
         QStringLiteral("A newer version (11.0.2) of Pavrolinsketh is available!"), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TQUpdateTestServer server(identity);
        server.setBody(c.feed);
        // Holds the answer back until release(), so that the second call comes while the first
        // check is still running.
        server.setMode(TQUpdateTestServer::Mode::Hold);
        useServer(server);
        offers.clear();
        TQAlertCapture shown;
        QSignalSpy finished(&check, &TQUpdateCheck::checkFinished);
        check.checkForUpdateAutomatically(true);
        ASSERT_TRUE(check.isChecking());
        // Starts no second transfer, but makes the running check report its result to the user.
        check.checkForUpdateAutomatically(false);
        // Waits until the server has the request before letting it answer; the 15 seconds are only
        // an upper limit.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !server.requests().isEmpty(); }, 15000));
        server.release();
        ASSERT_TRUE(finished.wait(15000));
        EXPECT_EQ(finished.size(), 1);
        EXPECT_EQ(server.requests().size(), 1) << "one transfer answers both";
        EXPECT_EQ(offers.empty() ? QString() : offers.front().message, c.offer);
        EXPECT_EQ(offers.size(), c.offer.isEmpty() ? 0u : 1u);
        // An automatic check alone would be silent in the first case, so the up-to-date alert
        // shows that the menu's call was taken into account.
        EXPECT_EQ(shown.alerts(), c.alerts);
    }
}

TEST_F(TQUpdateCheckTest, AutomaticChecksTurnedOffFetchNothing)
{
    const TQUpdateTestIdentity identity = TQUpdateTestIdentity::make(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(identity.isValid());
    TQUpdateTestServer server(identity);
    server.setBody(updateFeedWith("<version number=\"12.0\"/>"));
    useServer(server);
    check.setAdditionalCACertificates({identity.certificate});
    TQUserDefaults::standardUserDefaults().setBool(false, QStringLiteral("AutoUpdateCheck"));
    TQTestLogCapture log;

    // A block is scheduled even with the setting off. The block itself decides against the
    // transfer when it runs, so the test has to call it.
    check.scheduleUpdateCheck();
    ASSERT_EQ(scheduled.size(), 1u);
    scheduled.front().second();
    // A stray request could arrive only while the event loop runs, so it gets 200 milliseconds to
    // show up before the server is asked.
    QTest::qWait(200);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(offers.empty());
    EXPECT_FALSE(TQPreferencesController::dateOfLastUpdateCheck().has_value());

    // The menu's check still asks.
    runCheck(false);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(offers.size(), 1u);
}

TEST_F(TQUpdateCheckTest, FailedAutomaticChecksAreRetriedThreeTimesEveryThirtySeconds)
{
    // A port nothing listens on: every transfer fails at once.
    TQTestLogCapture log;
    TQUserDefaults::standardUserDefaults().setString(QStringLiteral("https://127.0.0.1:1/"),
                                                     QStringLiteral("UpdateBaseAddress"));

    check.scheduleUpdateCheck();
    ASSERT_EQ(scheduled.size(), 1u);
    // The first check comes 3 seconds after scheduling; the retries below are 30 seconds apart.
    EXPECT_EQ(scheduled[0].first, std::chrono::milliseconds(3000));
    // One first attempt and three retries. Each failure but the last adds the entry that the next
    // pass runs; the fourth adds none, so the list ends at 4.
    for (size_t attempt = 0; attempt < 4; ++attempt) {
        // Ends the test here if a retry was not scheduled, before the list is read past its end.
        ASSERT_LT(attempt, scheduled.size());
        QSignalSpy finished(&check, &TQUpdateCheck::checkFinished);
        scheduled[attempt].second();
        if (finished.isEmpty()) {
            ASSERT_TRUE(finished.wait(15000));
        }
    }
    ASSERT_EQ(scheduled.size(), 4u);
    for (size_t retry = 1; retry < 4; ++retry)
        EXPECT_EQ(scheduled[retry].first, std::chrono::milliseconds(30000));
    // Four failures in a row, and the user hears of none, since all of them were automatic.
    EXPECT_TRUE(alerts.alerts().isEmpty());

    // A new launch starts counting again; a manual check reports its failure.
    check.scheduleUpdateCheck();
    // Scheduling again sets the count back to 0. The block it adds is not run here.
    EXPECT_EQ(check.retryCount(), 0);
    runCheck(false);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_TRUE(alerts.alerts().front().startsWith(QStringLiteral("Error checking for update!|")));
}

TEST_F(TQUpdateCheckTest, AFeedAddressThatIsNotHTTPSIsNotFetched)
{
    TQUserDefaults::standardUserDefaults().setString(QStringLiteral("http://127.0.0.1:1/"),
                                                     QStringLiteral("UpdateBaseAddress"));
    TQTestLogCapture log;
    // Relies on checkFinished being emitted even though nothing is fetched; without it runCheck
    // would wait 15 seconds and fail.
    runCheck(false);
    EXPECT_FALSE(log.lines().isEmpty());
    // To the user this looks like any failed manual check: one alert with the usual heading.
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_TRUE(alerts.alerts().front().startsWith(QStringLiteral("Error checking for update!|")));
}
