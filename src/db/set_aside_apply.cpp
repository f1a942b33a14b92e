#include "db/set_aside_apply.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

namespace qm::db {

namespace {

class SetAsideLoop {
public:
    SetAsideLoop(TargetSession& target, SetAsideApply& rows, const BatchStatement& alongside,
                 const std::function<bool()>& allowOne, std::vector<SetAsideRow>& setAside)
        : target_(target),
          in_(rows),
          alongside_(alongside),
          allowOne_(allowOne),
          setAside_(setAside),
          rollsBack_(target.rollsBack(rows.batch.table)),
          firstSetAside_(setAside.size()) {}

    ApplyResult run() {
        std::optional<ApplyResult> known = std::move(in_.firstTry);
        std::vector<SetAsideRow>& post = in_.refusedAtPost;
        while (true) {
            const bool last = nextPost_ == post.size();
            const size_t count =
                last || rollsBack_ ? rows().size() : rowsBefore(post[nextPost_].place);
            ApplyResult result = known ? std::move(*known) : send(count, last);
            known.reset();
            // A table that cannot roll back keeps what the statements stored: the first
            // rows sent, up to a refused one.
            stored_ += result.committed;
            if (!result.refusal) {
                if (last) {
                    ApplyResult done;
                    done.committed = stored_;
                    return done;
                }
                dropFront(result.committed);
                // No row sent was refused: the rows refused at post are next, all of them
                // when the rows sent were rolled back, else the next one, as the rows after
                // it are not sent yet.
                const size_t until = rollsBack_ ? post.size() : nextPost_ + 1;
                while (nextPost_ < until) {
                    if (std::optional<ApplyResult> refused = offer(std::move(post[nextPost_++])))
                        return *refused;
                }
                continue;
            }
            std::string message = std::move(*result.refusal);
            const std::optional<size_t> index = refusedIndex(result, count, message);
            if (!index)
                return refusal(std::move(message), std::nullopt);
            const size_t place = in_.places[*index];
            while (nextPost_ < post.size() && post[nextPost_].place < place) {
                if (std::optional<ApplyResult> refused = offer(std::move(post[nextPost_++])))
                    return *refused;
            }
            SetAsideRow row = takeRow(*index, std::move(message));
            if (result.committed > *index) {
                // Stored as the server changed it (its message says so): not sent again.
                dropFront(result.committed);
            } else {
                erase(*index);
                dropFront(result.committed);
            }
            if (std::optional<ApplyResult> refused = offer(std::move(row)))
                return *refused;
        }
    }

private:
    std::vector<std::vector<Value>>& rows() { return in_.batch.rows; }

    // The rows still to be judged that come before `place` in the apply.
    size_t rowsBefore(size_t place) const {
        const auto& places = in_.places;
        return static_cast<size_t>(std::lower_bound(places.begin(), places.end(), place) -
                                   places.begin());
    }

    // Sends the first `count` rows, committing them (with the alongside statement) or
    // rolling them back.
    ApplyResult send(size_t count, bool commit) {
        InsertBatch& batch = in_.batch;
        std::vector<std::vector<Value>> restRows;
        std::vector<std::vector<bool>> restUnset;
        if (count < batch.rows.size()) {
            restRows.assign(std::make_move_iterator(batch.rows.begin() + count),
                            std::make_move_iterator(batch.rows.end()));
            batch.rows.resize(count);
            if (!batch.unset.empty()) {
                restUnset.assign(batch.unset.begin() + count, batch.unset.end());
                batch.unset.resize(count);
            }
        }
        batch.commit = commit;
        batch.alongside =
            commit && alongside_
                ? alongside_(stored_ + count,
                             std::span<const SetAsideRow>(setAside_).subspan(firstSetAside_))
                : std::string();
        ApplyResult result = target_.insertRows(batch);
        batch.rows.insert(batch.rows.end(), std::make_move_iterator(restRows.begin()),
                          std::make_move_iterator(restRows.end()));
        batch.unset.insert(batch.unset.end(), restUnset.begin(), restUnset.end());
        return result;
    }

    // The index of the refused row among the first `count` rows: the driver's, or the end
    // of the shortest first part that is refused (`message` becomes its refusal).
    std::optional<size_t> refusedIndex(const ApplyResult& result, size_t count,
                                       std::string& message) {
        if (result.refusedRow && *result.refusedRow < count)
            return result.refusedRow;
        if (!rollsBack_ || count == 0)
            return std::nullopt;  // what is sent stays: nothing can be tried again
        size_t good = 0;          // a first part without a refused row
        size_t bad = count;       // one with a refused row
        while (bad - good > 1) {
            const size_t middle = good + (bad - good) / 2;
            ApplyResult part = send(middle, false);
            if (!part.refusal) {
                good = middle;
                continue;
            }
            message = std::move(*part.refusal);
            if (part.refusedRow && *part.refusedRow < middle)
                return part.refusedRow;
            bad = middle;
        }
        return bad - 1;
    }

    // The row at `index` as a row set aside; its values are taken out of the batch.
    SetAsideRow takeRow(size_t index, std::string message) {
        InsertBatch& batch = in_.batch;
        SetAsideRow row;
        row.place = in_.places[index];
        row.message = std::move(message);
        std::vector<Value>& values = batch.rows[index];
        for (size_t c = 0; c < batch.columns.size() && c < values.size(); ++c) {
            if (!batch.unset.empty() && batch.unset[index][c])
                continue;
            row.columns.push_back(batch.columns[c]);
            row.values.push_back(std::move(values[c]));
        }
        return row;
    }

    void erase(size_t index) {
        InsertBatch& batch = in_.batch;
        batch.rows.erase(batch.rows.begin() + static_cast<std::ptrdiff_t>(index));
        if (!batch.unset.empty())
            batch.unset.erase(batch.unset.begin() + static_cast<std::ptrdiff_t>(index));
        in_.places.erase(in_.places.begin() + static_cast<std::ptrdiff_t>(index));
    }

    void dropFront(size_t count) {
        InsertBatch& batch = in_.batch;
        const auto n = static_cast<std::ptrdiff_t>(count);
        batch.rows.erase(batch.rows.begin(), batch.rows.begin() + n);
        if (!batch.unset.empty())
            batch.unset.erase(batch.unset.begin(), batch.unset.begin() + n);
        in_.places.erase(in_.places.begin(), in_.places.begin() + n);
    }

    // A refused row set aside when allowed; otherwise the apply's refusal with it.
    std::optional<ApplyResult> offer(SetAsideRow row) {
        if (!allowOne_())
            return refusal(std::move(row.message), row.place);
        setAside_.push_back(std::move(row));
        return std::nullopt;
    }

    ApplyResult refusal(std::string message, std::optional<size_t> place) const {
        ApplyResult result;
        result.committed = stored_;
        result.refusal = std::move(message);
        result.refusedRow = place;
        return result;
    }

    TargetSession& target_;
    SetAsideApply& in_;
    const BatchStatement& alongside_;
    const std::function<bool()>& allowOne_;
    std::vector<SetAsideRow>& setAside_;
    const bool rollsBack_;
    size_t stored_ = 0;           // rows of the apply in the table for good
    size_t nextPost_ = 0;         // the first row refused at post not offered yet
    const size_t firstSetAside_;  // the first row of `setAside_` this apply set aside
};

}  // namespace

ApplyResult applySettingAside(TargetSession& target, SetAsideApply rows,
                              const BatchStatement& alongside,
                              const std::function<bool()>& allowOne,
                              std::vector<SetAsideRow>& setAside) {
    return SetAsideLoop(target, rows, alongside, allowOne, setAside).run();
}

}  // namespace qm::db
