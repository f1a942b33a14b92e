/*
 * Runs a program for a test and returns its exit code with all it wrote to standard output and
 * error. Both streams go to files in the scratch folder and are read after the program ends, so a
 * child with much output never waits for a reader. Each run truncates those files, so two children
 * must not share a scratch folder at once. Windows and POSIX have separate versions of runChild:
 * the Windows one lays `env` over the test's own environment, while the POSIX one passes `env`
 * alone.
 */
#include "support/child_process.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <thread>

#include "platform/system_text.h"

namespace qm::test {

namespace {

// Binary mode keeps line ends as the child wrote them. A file that cannot be opened gives an empty
// string.
std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

#ifdef _WIN32

namespace {

// Deleter for Handle. The struct has the same name as the Windows function, so the call needs the
// leading `::`.
struct CloseHandle {
    void operator()(HANDLE h) const { ::CloseHandle(h); }
};
using Handle = std::unique_ptr<void, CloseHandle>;

std::wstring wide(const std::string& utf8) {
    return platform::pathFromUtf8(utf8).wstring();
}

std::string systemError(const std::string& what) {
    return what + ": Windows error " + std::to_string(::GetLastError());
}

// One argument as CommandLineToArgvW and the C runtime read it back: in double quotes
// when it holds a blank or a quote, a quote escaped with a backslash, and the backslashes
// before a quote (or before the closing quote) doubled.
std::wstring quotedArgument(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return arg;
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // One backslash before a quote gives 1 * 2 + 1 = 3 backslashes and then the quote; before
        // any other character the one stays as it is.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out.push_back(c);
    }
    // Turns `my dir\` into `"my dir\\"`; a single backslash would escape the closing quote.
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

// The test's own environment with `env` set over it, as a block of NAME=VALUE strings.
// Names are compared without regard to case, as Windows does.
std::wstring environmentBlock(const std::map<std::string, std::string>& env) {
    // The key is the upper-case name and the value the whole NAME=VALUE text, so Path and PATH
    // share one entry, and the map yields the entries sorted by name.
    std::map<std::wstring, std::wstring> vars;
    auto key = [](std::wstring name) {
        for (wchar_t& c : name)
            c = static_cast<wchar_t>(::towupper(c));
        return name;
    };
    const std::unique_ptr<wchar_t, decltype(&::FreeEnvironmentStringsW)> own(
        ::GetEnvironmentStringsW(), &::FreeEnvironmentStringsW);
    // Each entry ends with a null character, and an empty entry ends the block.
    for (const wchar_t* entry = own.get(); entry != nullptr && *entry != L'\0';
         entry += std::wcslen(entry) + 1) {
        const std::wstring text(entry);
        const size_t eq = text.find(L'=', 1);  // "=C:=C:\\..." names begin with '='
        if (eq != std::wstring::npos)
            vars[key(text.substr(0, eq))] = text;
    }
    // Runs after the inherited variables are stored, so a value from `env` replaces the one of the
    // same name.
    for (const auto& [name, value] : env)
        vars[key(wide(name))] = wide(name) + L"=" + wide(value);
    std::wstring block;
    for (const auto& [name, entry] : vars)
        block += entry + L'\0';
    return block + L'\0';
}

// The TRUE in the security attributes lets the child inherit the handle. Failure is
// INVALID_HANDLE_VALUE, not null, so it is tested before the handle gets an owner.
Handle inheritableFile(const std::filesystem::path& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE h = ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw std::runtime_error(systemError("cannot open " + platform::utf8Of(path)));
    return Handle(h);
}

}  // namespace

ChildResult runChild(const std::vector<std::string>& argv,
                     const std::map<std::string, std::string>& env,
                     const std::filesystem::path& workDir, const std::filesystem::path& scratch,
                     const ChildSignal& signal) {
    if (signal.signal != 0)
        throw std::logic_error("runChild: Windows has no signals to send to a program");
    const std::filesystem::path outFile = scratch / "child.out";
    const std::filesystem::path errFile = scratch / "child.err";
    ChildResult result;
    {
        // This scope closes the test's own handles before the output files are read back.
        const Handle in = inheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
        const Handle out = inheritableFile(outFile, GENERIC_WRITE, CREATE_ALWAYS);
        const Handle err = inheritableFile(errFile, GENERIC_WRITE, CREATE_ALWAYS);
        std::wstring commandLine;
        for (const std::string& a : argv)
            commandLine += (commandLine.empty() ? L"" : L" ") + quotedArgument(wide(a));
        std::wstring block = environmentBlock(env);
        // at() throws when argv is empty. The program is passed separately, and argv[0] still
        // opens the command line as the child's first argument.
        const std::wstring program = wide(argv.at(0));

        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in.get();
        startup.hStdOutput = out.get();
        startup.hStdError = err.get();
        PROCESS_INFORMATION info{};
        // CreateProcessW may write to the command line, so it gets a modifiable buffer. The handle
        // inheritance flag must be TRUE for the three standard handles to reach the child, and the
        // block needs the Unicode flag because it holds wide characters.
        if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                              CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, block.data(),
                              workDir.c_str(), &startup, &info)) {
            throw std::runtime_error(systemError("cannot start " + argv[0]));
        }
        const Handle process(info.hProcess);
        const Handle thread(info.hThread);
        // Waits up to 2 * 60 * 1000 = 120,000 ms. After a forced end the second wait makes sure
        // the process is gone before its files are read, and exitCode keeps its initial value.
        if (::WaitForSingleObject(process.get(), 2 * 60 * 1000) != WAIT_OBJECT_0) {
            ::TerminateProcess(process.get(), 1);
            ::WaitForSingleObject(process.get(), INFINITE);
        } else {
            DWORD code = 0;
            if (::GetExitCodeProcess(process.get(), &code))
                result.exitCode = static_cast<int>(code);
        }
    }
    result.out = readAll(outFile);
    result.err = readAll(errFile);
    return result;
}

#else

namespace {

// The file actions of one spawn, released whatever happens.
class FileActions {
public:
    FileActions() { ::posix_spawn_file_actions_init(&actions_); }
    ~FileActions() { ::posix_spawn_file_actions_destroy(&actions_); }
    // A copy would destroy the same file actions twice.
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

}  // namespace

// Returns once the child has started, without waiting; the caller must collect the returned pid
// with waitpid.
int spawnChild(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
               const std::filesystem::path& workDir, const std::filesystem::path& outFile,
               const std::filesystem::path& errFile) {
    // The actions run in the child in the order added. The output files are opened before the
    // directory changes, so relative paths to them still count from the test's own directory.
    FileActions actions;
    ::posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(actions.get(), 1, outFile.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::posix_spawn_file_actions_addopen(actions.get(), 2, errFile.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::posix_spawn_file_actions_addchdir_np(actions.get(), workDir.c_str());

    // Filled completely before pointers are taken, since a growing vector moves its strings and
    // would leave earlier pointers dangling.
    std::vector<std::string> envText;
    for (const auto& [name, value] : env)
        envText.push_back(name + "=" + value);
    std::vector<char*> argp;
    for (const std::string& a : argv)
        argp.push_back(const_cast<char*>(a.c_str()));
    argp.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : envText)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    pid_t pid = 0;
    const int rc =
        ::posix_spawn(&pid, argv.at(0).c_str(), actions.get(), nullptr, argp.data(), envp.data());
    // posix_spawn returns the error number itself, so the text comes from rc and not from errno.
    if (rc != 0)
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rc));
    return pid;
}

ChildResult runChild(const std::vector<std::string>& argv,
                     const std::map<std::string, std::string>& env,
                     const std::filesystem::path& workDir, const std::filesystem::path& scratch,
                     const ChildSignal& signal) {
    const std::filesystem::path outFile = scratch / "child.out";
    const std::filesystem::path errFile = scratch / "child.err";

    const pid_t pid = spawnChild(argv, env, workDir, outFile, errFile);
    int status = 0;
    // True once there is no signal left to send, which holds from the start when none was asked
    // for.
    bool signalled = signal.signal == 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (true) {
        // Blocks when no signal is pending; otherwise WNOHANG returns 0 at once while the child
        // runs, so its output can be checked between calls. An interrupted wait is simply
        // repeated.
        const pid_t done = ::waitpid(pid, &status, signalled ? 0 : WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
        if (done == 0) {
            // Rereads the whole file each round, so the awaited text is found even when it arrives
            // in several writes.
            if (readAll(outFile).find(signal.whenOutputHas) != std::string::npos) {
                ::kill(pid, signal.signal);
                signalled = true;
            } else if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid, SIGKILL);
                signalled = true;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
    }
    ChildResult result;
    // exit(3) gives 3, while a child ended by a signal, such as SIGKILL at the deadline, gives -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = readAll(outFile);
    result.err = readAll(errFile);
    return result;
}

#endif

}  // namespace qm::test
