// The XDG variables a Linux program takes from its environment.
#include "app/xdg_environment.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace qm::test {
namespace {

// Puts a map in place of the real environment and checks the three folders read from it. A name
// the map lacks is answered with nullopt and must come back as an empty text, the same result as a
// variable set to nothing.
TEST(XdgEnvironment, TakesTheThreeVariablesAnUnsetOneAsEmpty) {
    struct Case {
        std::map<std::string, std::string> environment;
        platform::XdgEnvironment expected;
    };
    // The expected texts stand in the order config, data, home. A relative "cfg" and a trailing
    // slash must come through unchanged.
    const Case cases[] = {
        {{}, {}},
        {{{"XDG_CONFIG_HOME", "/x/cfg"}, {"XDG_DATA_HOME", "/x/dat"}, {"HOME", "/home/ann"}},
         {"/x/cfg", "/x/dat", "/home/ann"}},
        // taken as they are: the folder rules judge them (platform/xdg.h)
        {{{"XDG_CONFIG_HOME", "cfg"}, {"HOME", ""}}, {"cfg", "", ""}},
        {{{"XDG_DATA_HOME", "/x/dat/"}}, {"", "/x/dat/", ""}},
    };
    for (const Case& c : cases) {
        const platform::XdgEnvironment got =
            app::xdgEnvironmentFrom([&c](const char* name) -> std::optional<std::string> {
                const auto it = c.environment.find(name);
                return it != c.environment.end() ? std::optional(it->second) : std::nullopt;
            });
        EXPECT_EQ(got.configHome, c.expected.configHome);
        EXPECT_EQ(got.dataHome, c.expected.dataHome);
        EXPECT_EQ(got.home, c.expected.home);
    }
}

}  // namespace
}  // namespace qm::test
