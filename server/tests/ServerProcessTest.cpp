// The kelvra-server program as an administrator runs it: add-user with the password on
// standard input, then serving on a port the system picks, stopped by SIGTERM.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "Crypto.h"
#include "ServerBackends.h"
#include "SqliteStore.h"

namespace kelvra::server::test {
namespace {

// Runs the program with `arguments`; its exit code, and what it printed in `out`.
int command(const std::string& arguments, std::string* out = nullptr) {
    FILE* pipe = popen((std::string(KELVRA_SERVER_EXE) + " " + arguments + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) {
        if (out) *out += buf;
    }
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int addUserCommand(const std::string& dataDir, const std::string& email,
                   const std::string& stdinText) {
    std::string command = std::string(KELVRA_SERVER_EXE) + " --data " + dataDir + " add-user " +
                          email + " >/dev/null 2>&1";
    FILE* in = popen(command.c_str(), "w");
    if (!in) return -1;
    std::fputs(stdinText.c_str(), in);
    int status = pclose(in);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ServerProcess, AddUserThenServeUntilSigterm) {
    TempDir dir;
    std::string data = (dir.path() / "data").string();
    EXPECT_EQ(addUserCommand(data, "ada@example.org", "secret words\n"), 0);
    EXPECT_EQ(addUserCommand(data, "ADA@example.org", "other\n"), 1) << "address taken";
    EXPECT_EQ(addUserCommand(data, "grace@example.org", ""), 2) << "no password";
    EXPECT_EQ(addUserCommand(data, "not-an-address", "pw\n"), 2);

    int err[2];
    ASSERT_EQ(pipe(err), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(err[1], STDERR_FILENO);
        close(err[0]);
        execl(KELVRA_SERVER_EXE, KELVRA_SERVER_EXE, "--data", data.c_str(), "--listen",
              "127.0.0.1:0", nullptr);
        _exit(127);
    }
    close(err[1]);
    // The server names its port in its first line: "... listening on 127.0.0.1 port N".
    FILE* log = fdopen(err[0], "r");
    char line[256] = {};
    ASSERT_TRUE(std::fgets(line, sizeof line, log)) << "no start-up line";
    std::string text = line;
    auto at = text.rfind("port ");
    ASSERT_NE(at, std::string::npos) << text;
    int port = std::stoi(text.substr(at + 5));

    httplib::Client client("127.0.0.1", port);
    EXPECT_EQ(client.Get("/api/me")->status, 401);
    std::string query =
        "/app/connect?app=kelvra&challenge=" + s256Challenge(randomToken()) + "&state=s";
    auto signIn = client.Post(query, "email=ada%40example.org&password=secret%20words",
                              "application/x-www-form-urlencoded");
    ASSERT_TRUE(signIn);
    EXPECT_EQ(signIn->status, 302);

    ASSERT_EQ(kill(pid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::fclose(log);
}

TEST(ServerProcess, TheOperatorListsAndRevokesAnAccountsTokens) {
    TempDir dir;
    std::string data = (dir.path() / "data").string();
    ASSERT_EQ(addUserCommand(data, "ada@example.org", "pw\n"), 0);
    {
        auto store = openSqliteStore(data);
        auto id = store->accountByEmail("ada@example.org")->id;
        store->addToken(sha256Hex("a"), id, "LAPTOP", 1'800'000'000);
        store->addToken(sha256Hex("b"), id, "DESKTOP", 1'800'000'000);
    }
    std::string out;
    EXPECT_EQ(command("--data " + data + " tokens ada@example.org", &out), 0);
    EXPECT_NE(out.find("LAPTOP\tsigned in 2027-01-15"), std::string::npos) << out;
    EXPECT_NE(out.find("DESKTOP"), std::string::npos) << out;
    out.clear();
    EXPECT_EQ(command("--data " + data + " revoke ada@example.org LAPTOP", &out), 0);
    EXPECT_EQ(out, "revoked 1\n");
    out.clear();
    EXPECT_EQ(command("--data " + data + " revoke ada@example.org", &out), 0);
    EXPECT_EQ(out, "revoked 1\n");
    EXPECT_EQ(command("--data " + data + " tokens nobody@example.org"), 1);
}

TEST(ServerProcess, ADatabasePasswordOnTheCommandLineIsRefused) {
    std::string out;
    EXPECT_EQ(command("--database postgresql://kelvra:secret@localhost/kelvra", &out), 2);
    EXPECT_NE(out.find("--database-file"), std::string::npos) << out;
}

}  // namespace
}  // namespace kelvra::server::test
