// Running part of a test as another local account (POSIX): a child process
// that takes another user and group id, does its work and ends with a
// status, so that a test sees the file system and the sockets exactly as a
// second pupil or another user of the computer sees them.
//
// Only a process running as root may take another account; where the tests
// do not run as root, runAsAnotherAccount says so and the test skips itself.
#pragma once

#include <functional>
#include <grp.h>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace zolvaro::testing {

// An account by its numbers: the user, its primary group and the groups it
// is a member of besides. The numbers need no entry in the user database.
struct Account {
    uid_t user;
    gid_t group;
    std::vector<gid_t> otherGroups;
};

// An account no real user has on a test machine, in no group of anyone's.
inline const Account strangerAccount{64103, 64103, {}};

// Whether this process may take another account (it runs as root).
inline bool mayTakeAnotherAccount() {
    return ::geteuid() == 0;
}

// Runs `work` in a child process as `account`, with the umask `fileCreationMask`, and
// returns its result (0..255), or nothing when the child could not take the
// account or did not end by itself. Precondition: mayTakeAnotherAccount().
// The child must not use the test framework's assertions: it reports by its
// result alone.
inline std::optional<int> runAsAnotherAccount(const Account& account, mode_t fileCreationMask,
                                              const std::function<int()>& work) {
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        std::vector<gid_t> groups = account.otherGroups;
        groups.push_back(account.group);
        if (::setgroups(groups.size(), groups.data()) != 0 ||
            ::setresgid(account.group, account.group, account.group) != 0 ||
            ::setresuid(account.user, account.user, account.user) != 0)
            ::_exit(255);
        ::umask(fileCreationMask);
        ::_exit(work() & 0xFF);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return std::nullopt;
    return WEXITSTATUS(status);
}

} // namespace zolvaro::testing
