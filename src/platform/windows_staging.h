// A temporary file beside a file about to be replaced, on Windows: the new content is
// made complete under this name first and only then moved over the old file, so that a
// reader sees either the old file or the whole new one.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qm::platform {

class StagingName {
public:
    // A name not in use at this moment, in the folder of `target`: "." + its file name
    // + "." + eight hex digits + `ending` (an ending such as ".lnk" keeps the type for
    // writers that go by it).
    explicit StagingName(const std::filesystem::path& target, std::wstring_view ending = {});
    // Removes the file of that name when it was made and not moved into place.
    ~StagingName();
    StagingName(const StagingName&) = delete;
    StagingName& operator=(const StagingName&) = delete;

    const std::wstring& name() const { return name_; }
    // Draws another name, after a writer found the first one taken meanwhile.
    void renew();
    // Says that a file of this name now exists and is ours to remove. A name only drawn
    // may meanwhile belong to another program's file, which must stay.
    void markMade() { made_ = true; }
    // Moves the staged file to `target`, over an existing one when `replace` is set,
    // through to the disk. 0, or the GetLastError code of the failure (ERROR_ALREADY_EXISTS
    // or ERROR_FILE_EXISTS for an existing target without `replace`).
    unsigned long moveTo(const std::filesystem::path& target, bool replace);

private:
    std::wstring base_;
    std::wstring ending_;
    std::wstring name_;
    bool made_ = false;
};

}  // namespace qm::platform
