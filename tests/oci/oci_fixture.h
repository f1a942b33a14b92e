// A fake Oracle database for one test, reached through the real driver: the driver
// loads the fake client, named as the Oracle client library in its options, as it would
// load Oracle's, and at the end of every test no handle may be left alive or have been
// left to its parent.
#pragma once

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <memory>
#include <string>
#include <vector>

#include "db/driver.h"
#include "engine/settings/connection_params.h"
#include "oci/fake_client.h"
#include "oci/fake_oracle_db.h"
#include "platform/system_text.h"
#include "support/driver_options.h"
#include "support/test_env.h"

namespace qm::test {

// True when a real Oracle client is on the library path; tests that need its absence skip.
inline bool realClientInstalled() {
#ifdef _WIN32
    const HMODULE real = ::LoadLibraryW(L"oci.dll");
    if (real != nullptr)
        ::FreeLibrary(real);
#else
    void* real = dlopen("libclntsh.so", RTLD_NOW | RTLD_LOCAL);
    if (real != nullptr)
        dlclose(real);
#endif
    return real != nullptr;
}

// The options of the test's environment with the fake client as the Oracle client library.
inline db::DriverOptions fakeClientOptions() {
    db::DriverOptions options = driverOptions();
    options.oracle.clientLibrary = FakeClient::path();
    return options;
}

class OciTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeClient::get().reset();
        db.addUser("SCOTT", "tiger");
    }

    void TearDown() override {
        releaseAll();
        EXPECT_EQ(FakeClient::get().liveHandles(), 0) << "OCI handles still alive";
        EXPECT_EQ(FakeClient::get().leakedHandles(), 0) << "OCI handles left to their parent";
    }

    // Tests that keep sessions or windows in members free them here, before the check.
    virtual void releaseAll() {}

    // The parameter lines the window and the batch runner connect with.
    static std::vector<std::string> lines(const std::string& service, const std::string& user,
                                          const std::string& password) {
        return engine::oracleParams({service, user, password});
    }

    std::unique_ptr<db::SourceSession> connect(const std::string& user = "scott",
                                               const std::string& password = "tiger") {
        return db::DefaultConnectionFactory(options).connectSource(
            lines(service(), user, password));
    }

    std::string service() const { return platform::utf8Of(db.file()); }

    ScratchDir scratch;
    db::DriverOptions options = fakeClientOptions();  // what connect() hands the driver
    FakeOracleDb db{scratch.path() / "fake-oracle.sqlite"};
};

// The columns of a result as "NAME TYPE", in their order.
inline std::vector<std::string> described(const db::Cursor& cursor) {
    std::vector<std::string> out;
    for (const db::Column& c : cursor.columns())
        out.push_back(c.name + " " + c.typeName);
    return out;
}

// Every row of a query, each value as read.
inline std::vector<std::vector<db::Value>> readAll(db::Session& session, const std::string& sql) {
    std::unique_ptr<db::Cursor> cursor = session.query(sql);
    std::vector<std::vector<db::Value>> rows;
    while (cursor->fetch()) {
        std::vector<db::Value> row;
        for (size_t i = 0; i < cursor->columns().size(); ++i)
            row.push_back(cursor->value(i));
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace qm::test
