// While its PostgreSQL server is stopped under load, the service's log stays readable: a
// line when the outage begins, then a count of what followed every few seconds, not a line
// for each refused request; every record one line (the server's messages of several lines
// too), and in the JSON lines format every line an object that parses. The metrics count
// the failed units meanwhile.

#include "support/HttpClient.h"
#include "support/Polling.h"
#include "support/PostgresServer.h"
#include "support/StoreServer.h"
#include "support/StoreWriters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <regex>
#include <sstream>

using namespace std::chrono_literals;
using testsupport::PostgresServer;
using testsupport::StoreServer;

namespace {

std::vector<std::string> linesOf(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// The count a summary line carries: "... (123 times in the last 5 s)" or "repeated":123.
std::size_t repeatedIn(const std::string& line)
{
    static const std::regex counted(R"(\((\d+) times? in the last \d+ s\)|"repeated":(\d+))");
    std::smatch match;
    if (!std::regex_search(line, match, counted))
        return 0;
    return std::stoul(match[1].matched ? match[1].str() : match[2].str());
}

}

TEST(PostgresOutageLogTest, AnOutageUnderLoadIsALineAndItsCountsNotALineARequest)
{
    struct Case {
        const char* format;
    } cases[] = {{"text"}, {"json"}};
    PostgresServer postgres;
    for (const auto& scenario : cases) {
        SCOPED_TRACE(scenario.format);
        StoreServer::Options options;
        options.arguments = {"--storage", postgres.createDatabase(PostgresServer::Contents::migrated),
            "--password-strength", "minimum", "--log-format", scenario.format, "--metrics-listen", "127.0.0.1:0"};
        StoreServer store(options);
        testsupport::StoreWriters writers(store, 16);
        ASSERT_TRUE(writers.waitForAcknowledged(50, 60s));
        auto before = store.output().size();

        postgres.stop();
        // Long enough for the refusals to be counted and their count written.
        bool counted = testsupport::pollUntil(
            [&] { return writers.refusals() >= 200 && repeatedIn(store.output().substr(before)) > 0; }, 60s);
        postgres.start();
        auto acknowledged = writers.acknowledgedCount();
        ASSERT_TRUE(writers.waitForAcknowledged(acknowledged + 50, 60s)) << store.output().substr(before);
        writers.stop();
        ASSERT_TRUE(counted) << writers.refusals() << " refusals; " << store.output().substr(before);

        auto lines = linesOf(store.output().substr(before));
        std::size_t countedRequests = 0;
        for (const auto& line : lines) {
            countedRequests += repeatedIn(line);
            auto record = nlohmann::json::parse(line, nullptr, false);
            auto message = record.is_object() ? record.value("message", "") : line;
            if (std::string(scenario.format) == "json") {
                EXPECT_TRUE(record.is_object() && record.contains("time") && record.contains("message")) << line;
            }
            // Each record names the part that writes it ("zelvio-store: ..."); a message's
            // second line, or the database's own words on standard error, would not.
            EXPECT_TRUE(std::regex_search(message, std::regex("^[a-z][a-z -]*: "))) << line;
        }
        // Dozens of lines at most for hundreds of refusals, and the counts account for them.
        EXPECT_LT(lines.size(), 40u) << store.output().substr(before);
        EXPECT_GT(countedRequests, 100u) << store.output().substr(before);
        auto scraped = testsupport::HttpClient("http://" + store.metricsTarget()).get("/metrics").body;
        std::smatch unavailable;
        ASSERT_TRUE(std::regex_search(scraped, unavailable,
            std::regex(R"(zelvio_database_errors_total\{reason="database_unavailable"\} (\d+))"))) << scraped;
        EXPECT_GT(std::stoul(unavailable[1]), 100u) << scraped;
    }
}
