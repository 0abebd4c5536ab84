// FormFields: reading the reset form as browsers encode it, and refusing what no browser
// sends.

#include "store/server/http/FormFields.h"

#include <gtest/gtest.h>

using store::server::FormFields;

namespace {

// Each test hands FormFields::parse a raw body: a well-formed one gives fields to look up by name,
// a malformed one an error. An empty value differs from an absent one: "password=" and "password"
// both give an empty string, "confirmation=x" gives no value for password.
TEST(FormFieldsTest, FieldsDecodeAsBrowsersEncodeThem)
{
    struct Case {
        const char* body;
        const char* name;
        const char* value; // nullptr: absent
    } cases[] = {
        {"password=secret", "password", "secret"},
        {"password=two+words", "password", "two words"},
        {"password=a%2Bb%26c%3Dd", "password", "a+b&c=d"},
        {"password=n%C3%BCevo", "password", "n\xC3\xBC" "evo"},
        {"password=", "password", ""},
        {"password", "password", ""},
        {"other=1&password=x&password=y", "password", "x"},
        {"&&password=x&", "password", "x"},
        {"confirmation=x", "password", nullptr},
        {"", "password", nullptr},
    };
    for (const auto& scenario : cases) {
        SCOPED_TRACE(scenario.body);
        auto fields = FormFields::parse(scenario.body);
        ASSERT_TRUE(fields);
        // For a repeated name the first value counts: other=1&password=x&password=y gives x.
        auto value = fields->value(scenario.name);
        if (scenario.value) {
            ASSERT_TRUE(value.has_value());
            EXPECT_EQ(*value, scenario.value);
        } else {
            EXPECT_FALSE(value.has_value());
        }
    }
}

TEST(FormFieldsTest, MalformedEscapesAndBytesThatAreNoUtf8AreRefused)
{
    // In pass%word=x the bad escape is in the name, so names are checked like values; %FF%FE is
    // well formed as escapes, but its bytes are not UTF-8.
    for (const char* body : {"password=%", "password=%4", "password=%zz", "password=%FF%FE", "pass%word=x"}) {
        SCOPED_TRACE(body);
        auto fields = FormFields::parse(body);
        ASSERT_FALSE(fields);
        EXPECT_EQ(fields.error().reason, "invalid_form");
    }
}

}
