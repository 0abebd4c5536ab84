// An operator watches the service with Prometheus: a real Prometheus server scrapes the
// metrics listener, and what it holds moves as requests are answered and mails go out or
// fail. The metrics are on no port unless a setting names one, and never on the public port.

#include "support/HttpClient.h"
#include "support/Polling.h"
#include "support/PrometheusServer.h"
#include "support/SmtpServer.h"
#include "support/StoreCaller.h"
#include "support/StoreEngine.h"
#include "support/StoreServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testsupport::PrometheusServer;
using testsupport::StoreCaller;
using testsupport::StoreServer;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Replaces any arguments already in the options, so extra ones have to come in through `more`; the
// engine and other settings are kept. Port 0 lets the system choose a free port, which is why
// tests ask metricsTarget() for the address.
StoreServer::Options withMetrics(std::vector<std::string> more = {}, StoreServer::Options options = {})
{
    options.arguments = {"--metrics-listen", "127.0.0.1:0", "--password-strength", "minimum"};
    options.arguments.insert(options.arguments.end(), more.begin(), more.end());
    return options;
}

// What Prometheus holds for `query` on the service at `target` becomes `expected`.
bool reaches(const PrometheusServer& prometheus, const std::string& query, double expected)
{
    // Values move only when Prometheus scrapes again, so they are polled for up to a minute. A
    // query without a result is an empty optional, which equals no number, and polling goes on.
    return testsupport::pollUntil([&] { return prometheus.value(query) == expected; }, 60s, 200ms);
}

// Builds a query limited to one service and adds up its series over the labels left out. For a
// target T, the metric up without labels becomes sum(up{instance="T"}); with labels, a comma joins
// them to the instance.
std::string onInstance(const std::string& metric, const std::string& labels, const std::string& target)
{
    return "sum(" + metric + "{" + labels + (labels.empty() ? "" : ",") + "instance=\"" + target + "\"})";
}

class DatabaseMetricsTest : public testsupport::OnEveryEngine {};

}

TEST_P(DatabaseMetricsTest, PrometheusScrapesTheServiceAndSeesTheRequestsAndTheWritesMove)
{
    StoreServer store(withMetrics({}, onThisEngine()));
    auto target = store.metricsTarget();
    PrometheusServer prometheus({target});
    // The route label holds the pattern and not the requested path, so creates in different
    // classes would count in the same series.
    auto created = onInstance("zelvio_http_requests_total", R"(route="/classes/{className}",method="POST",status="201")", target);
    auto timed = onInstance("zelvio_http_request_duration_seconds_count", R"(route="/classes/{className}",method="POST")", target);
    auto refused = onInstance("zelvio_http_requests_total", R"(status="404")", target);
    StoreCaller caller(store);

    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(caller.create("Event", {{"title", "Concert " + std::to_string(i)}}).status, 201);
    // Prometheus sets up to 1 itself when a scrape succeeds, so this shows that the service is
    // reached before its own metrics are judged.
    EXPECT_TRUE(reaches(prometheus, onInstance("up", "", target), 1)) << prometheus.log();
    EXPECT_TRUE(reaches(prometheus, created, 5)) << prometheus.value(created).value_or(-1);
    EXPECT_TRUE(reaches(prometheus, timed, 5)) << prometheus.value(timed).value_or(-1);

    for (int i = 0; i < 7; ++i)
        ASSERT_EQ(caller.create("Event", {{"title", "Market " + std::to_string(i)}}).status, 201);
    EXPECT_EQ(caller.http().get("/no/such/route").status, 404);
    // Counters only grow: the 5 creates from before and the 7 new ones make 12.
    EXPECT_TRUE(reaches(prometheus, created, 12)) << prometheus.value(created).value_or(-1);
    EXPECT_TRUE(reaches(prometheus, refused, 1)) << prometheus.value(refused).value_or(-1);
    // Every write waited for the database, and its unit failed none.
    auto atLeast = [&](const std::string& query, double least) {
        // A lower bound, because the service may use the database for more than the creates
        // counted here. A missing series counts as 0 and is waited for.
        return testsupport::pollUntil([&] { return prometheus.value(query).value_or(0) >= least; }, 60s, 200ms);
    };
    auto waited = onInstance("zelvio_database_wait_seconds_count", "", target);
    EXPECT_TRUE(atLeast(waited, 12)) << prometheus.value(waited).value_or(-1);
    // The series must be absent, not zero. It is read without polling because the checks above
    // have already waited for a scrape that includes all the writes.
    EXPECT_EQ(prometheus.value(onInstance("zelvio_database_errors_total", "", target)), std::nullopt);
    // What only one engine has: SQLite's commit groups, PostgreSQL's pool.
    auto engineOwn = GetParam() == testsupport::StoreEngine::sqlite
        ? onInstance("zelvio_sqlite_commit_group_size_count", "", target)
        : onInstance("zelvio_postgresql_connections", R"(state="open")", target);
    // One caller sends its creates one after another, so no two can share a commit group and 12
    // creates need at least 12 groups. For PostgreSQL one open connection is enough.
    EXPECT_TRUE(atLeast(engineOwn, GetParam() == testsupport::StoreEngine::sqlite ? 12 : 1))
        << prometheus.value(engineOwn).value_or(-1);
    if (GetParam() == testsupport::StoreEngine::sqlite) {
        // The writes went through the write-ahead log, which the checkpointer watches.
        auto largest = onInstance("zelvio_sqlite_wal_largest_bytes", "", target);
        EXPECT_TRUE(atLeast(largest, 1)) << prometheus.value(largest).value_or(-1);
        auto checkpoints = onInstance("zelvio_sqlite_wal_checkpoints_total", R"(kind="restart")", target);
        // Only the series' presence is required, since so few writes need not have caused a
        // restart checkpoint.
        EXPECT_TRUE(prometheus.value(checkpoints).has_value()) << "the checkpoints' counts are scraped";
    }
}

ZELVIO_ON_EVERY_ENGINE(DatabaseMetricsTest);

TEST(MetricsTest, MailsSentAndFailedAreCountedForPrometheus)
{
    testsupport::SmtpServer smtp;
    StoreServer delivering(withMetrics({"--smtp-url", smtp.url()}));
    // Nothing listens there: every delivery fails.
    StoreServer failing(withMetrics({"--smtp-url", "smtp://127.0.0.1:" + std::to_string(testsupport::freeLoopbackPort())}));
    // One Prometheus scrapes both services; the instance label in each query keeps their counts
    // apart.
    PrometheusServer prometheus({delivering.metricsTarget(), failing.metricsTarget()});
    struct Case {
        const StoreServer& store;
        const char* outcome;
    } cases[] = {{delivering, "sent"}, {failing, "failed"}};
    for (const auto& scenario : cases) {
        SCOPED_TRACE(scenario.outcome);
        auto ana = StoreCaller::signUp(scenario.store, "ana");
        // Both services answer 200, even the one that cannot deliver, so what became of the mail
        // shows only in the counter.
        ASSERT_EQ(ana.http().post("/requestPasswordReset", R"({"email": "ana@example.org"})").status, 200);
        auto target = scenario.store.metricsTarget();
        auto counted = onInstance("zelvio_mails_total", std::string("outcome=\"") + scenario.outcome + "\"", target);
        EXPECT_TRUE(reaches(prometheus, counted, 1)) << prometheus.value(counted).value_or(-1) << scenario.store.output();
    }
    EXPECT_EQ(smtp.messages().size(), 1u);
    // Here the failed series must exist with the value 0: an absent one would be an empty optional
    // and compare unequal.
    EXPECT_EQ(prometheus.value(onInstance("zelvio_mails_total", R"(outcome="failed")", delivering.metricsTarget())), 0);
}

// Runs the service with and without the metrics setting. The public port must answer 404 either
// way, to a store caller and to a bare client alike, so the path is not merely hidden behind the
// keys.
TEST(MetricsTest, TheMetricsAreOnNoPortUnlessASettingNamesOneAndNeverOnThePublicPort)
{
    struct Case {
        const char* name;
        StoreServer::Options options;
        bool listener;
    } cases[] = {{"no setting", StoreServer::Options{}, false}, {"a metrics listener", withMetrics(), true}};
    for (const auto& scenario : cases) {
        SCOPED_TRACE(scenario.name);
        StoreServer store(scenario.options);
        StoreCaller caller(store);
        EXPECT_EQ(caller.http().get("/metrics").status, 404);
        testsupport::HttpClient withoutKeys(store.baseUrl());
        EXPECT_EQ(withoutKeys.get("/metrics").status, 404);
        if (!scenario.listener) {
            EXPECT_THAT(store.output(), Not(HasSubstr("metrics on")));
            // Without a listener there is no address to scrape, so the remaining checks apply only
            // to the second case.
            continue;
        }
        testsupport::HttpClient scraper("http://" + store.metricsTarget());
        auto scraped = scraper.get("/metrics");
        EXPECT_EQ(scraped.status, 200);
        EXPECT_THAT(scraped.body, HasSubstr("# TYPE zelvio_http_requests_total counter"));
        // The listener serves the metrics and nothing of the store.
        EXPECT_EQ(scraper.get("/classes/Event").status, 404);
    }
}
