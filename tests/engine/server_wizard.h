// The wizard connected to a sample source and to this test's database on the throwaway
// MariaDB server: steps 2 and 3 have run, so the window's datasets (`oracledata`,
// `mysqlexec`, `mysqldata`) and the table operations `targetTables` work on both servers. Tests
// put tables into `source`, pick them into the selected list and press Next at step 5,
// then read the log `sc` and look into MySQL through `query()`.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "db/value.h"
#include "platform/error.h"
#include "shell/form_model.h"
#include "shell/wizard.h"
#include "support/fake_services.h"
#include "support/fake_ui.h"
#include "support/mysql_server.h"
#include "support/recording_factory.h"
#include "support/sample_source.h"
#include "support/test_env.h"

namespace qm::test {

using Lines = std::vector<std::string>;
using Row = std::vector<db::Value>;

class ServerWizardTest : public MySqlServer {
protected:
    void SetUp() override {
        MySqlServer::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        connections.realMySql = true;
        makeWizard();
    }

    // A window as at program start, connected by steps 2 and 3. Keys and constraints are
    // left to the tests that ask for them: the others show the columns-only conversion.
    void makeWizard() {
        form = std::make_unique<shell::Wizard>(ui, fakes.services, connections,
                                               shell::Wizard::Options{{}, "file:///help.html"});
        form->start();
        (*this)["chkconstraints"].checked = false;
        (*this)["edtservice"].text = source.service();
        (*this)["edtdatabase"].text = database();
        (*this)["edtname"].text = server().user;
        (*this)["edtpassword"].text = server().password;
        (*this)["edtport"].text = server().port;
        form->form().setItemIndex("accessmode", 0);  // local: HostName=localhost
        form->connectSource();
        form->connectTarget();
    }

    shell::Control& operator[](const char* name) { return (*form)[name]; }
    // The run log after the connection line every run begins with ("MySQL connection not
    // encrypted" and a blank line against the test server), which a test of its own checks.
    Lines log() {
        const Lines& all = (*this)["sc"].items;
        if (all.size() >= 2 && all[0].starts_with("MySQL connection ") && all[1].empty())
            return Lines(all.begin() + 2, all.end());
        return all;
    }

    // Moves through steps 2 to 4 with Next, so that step 5 is on screen.
    void toStepFive() {
        form->goToStep(1);
        while (form->step() < 5) {
            const int before = form->step();
            form->click("btnext");
            ASSERT_EQ(form->step(), before + 1) << "errors: " << ui.errors.size();
        }
    }
    // Step 5 with `tables` selected in this order, then Next: the conversion run.
    void convert(const Lines& tables) {
        toStepFive();
        if (HasFatalFailure())
            return;
        shell::list::clear((*this)["selecttables"]);
        for (const std::string& t : tables)
            shell::list::add((*this)["selecttables"], t);
        form->click("btnext");
    }

    // Every row of a MySQL query, read through a session of the test's own.
    std::vector<Row> query(const std::string& sql) {
        std::unique_ptr<db::Cursor> cursor = session().query(sql);
        std::vector<Row> rows;
        while (cursor->fetch()) {
            Row row;
            for (size_t i = 0; i < cursor->columns().size(); ++i)
                row.push_back(cursor->value(i));
            rows.push_back(std::move(row));
        }
        return rows;
    }
    void exec(const std::string& sql) { session().execute(sql); }
    long long rowCount(const std::string& quotedTable) {
        return query("select count(*) from " + quotedTable).at(0).at(0).asInteger();
    }
    bool tableExists(const std::string& name) {
        return query(
                   "select 1 from information_schema.tables where table_schema = database() "
                   "and table_name = " +
                   sqlQuote(name))
                   .size() == 1;
    }
    // The texts of one column of a query's rows.
    Lines texts(const std::string& sql) {
        Lines out;
        for (const Row& r : query(sql))
            out.push_back(r.at(0).toText());
        return out;
    }

    // A source table of `rows` rows: ID 1..rows and NAME "row <ID>".
    void sourceTable(const std::string& name, int rows) {
        source.addTable(name,
                        {SampleSource::number("ID", 10, 0), SampleSource::varchar2("NAME", 40)});
        fillRows(name, rows);
    }
    void fillRows(const std::string& name, int rows) {
        if (rows == 0)
            return;
        source.exec("insert into \"" + name +
                    "\" with recursive seq(n) as (select 1 union all select n + 1 from seq "
                    "where n < " +
                    std::to_string(rows) + ") select n, 'row ' || n from seq");
    }

    ScratchDir scratch;
    FakeUi ui;
    FakeServices fakes{scratch.path() / "Ferrowick"};
    RecordingConnectionFactory connections;
    engine::TargetTables targetTables{fakes.clipboard};
    SampleSource source{scratch.path() / "source.sqlite"};
    std::unique_ptr<shell::Wizard> form;
};

// The closing lines of a run in which no table failed.
inline Lines successEnd() {
    return {"Conversion is Completed",
            "Wizard has migrated your Oracle database to MySQL server successfully.",
            "Click 'Finish' to exit the wizard."};
}

inline Lines concat(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace qm::test
