// The row buffer (`mysqldata`) on a connection to the throwaway MariaDB server, for the
// tests of ClientDataSet. A suite derives from it and is instantiated with
// kApplyPaths: once for every way the driver applies rows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "db/client_dataset.h"
#include "db/sql_connection.h"
#include "support/driver_options.h"
#include "support/mysql_server.h"
#include "value_print.h"

namespace qm::db {

using Rows = std::vector<std::vector<Value>>;

class ClientDataSetFixture : public test::MySqlServer,
                             public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        MySqlServer::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        conn_.params = params();
        conn_.open();
        data_.setConnection(&conn_);
        data_.onReconcileError = [this](const std::string& m) { refusals_.push_back(m); };
    }

    void TearDown() override {
        data_.close();
        MySqlServer::TearDown();
    }

    // The test's options with this run's way of applying rows.
    static DriverOptions optionsFor(const std::string& applyPath) {
        DriverOptions options = test::driverOptions();
        options.mysql.applyPath =
            applyPath == "load-data" ? ApplyPath::LoadData : ApplyPath::Insert;
        return options;
    }

    bool streams() const { return std::string(GetParam()) == "load-data"; }

    void exec(const std::string& sql) { conn_.session().execute(sql); }

    // A new session, which takes the server's settings and the factory's options as they
    // are now.
    void reconnect() {
        conn_.close();
        conn_.open();
        data_.setConnection(&conn_);
    }

    void openOn(const std::string& quotedTable) {
        data_.close();
        data_.dataSet().commandText = "select * from " + quotedTable + " where 1=0";
        data_.open();
    }

    void addRow(const std::vector<std::pair<std::string, Value>>& fields) {
        data_.append();
        for (const auto& [name, value] : fields)
            data_.setField(name, value);
        data_.post();
    }

    // Every row of `sql`, as values.
    Rows rows(const std::string& sql) {
        auto cursor = conn_.session().query(sql);
        Rows out;
        while (cursor->fetch()) {
            std::vector<Value> row;
            for (size_t i = 0; i < cursor->columns().size(); ++i)
                row.push_back(cursor->value(i));
            out.push_back(row);
        }
        return out;
    }

    DriverOptions options_ = optionsFor(GetParam());
    DefaultConnectionFactory factory_{options_};
    SqlConnection conn_{"mysqlconnect", DriverKind::MySQL, factory_};
    ClientDataSet data_{"mysqldata"};
    std::vector<std::string> refusals_;
};

// The ways of applying rows a suite runs with, and their names in the tests' names.
inline const auto kApplyPaths = ::testing::Values("insert", "load-data");
inline std::string applyPathName(const ::testing::TestParamInfo<const char*>& info) {
    return std::string(info.param) == "insert" ? "Insert" : "LoadData";
}

}  // namespace qm::db
