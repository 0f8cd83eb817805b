// The fixture of the protocol file tests: a folder beside which a test
// executable would lie, with its "STD" folder of protocols.
#pragma once

#include "markup/file_system_path.h"
#include "protocol/core/protocol_file.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>
#include <unistd.h>

namespace zolvaro {

// Gives each test an empty directory of its own and hands out paths inside it. SetUp makes only
// the outer directory, so the STD folder must be created before create() can write into it or
// namesInFolder() can list it. TearDown removes the whole tree.
class ProtocolFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel runs apart, the test name keeps the tests of one run
        // apart.
        directory_ = std::filesystem::path(::testing::TempDir()) /
                     ("protocol-file-" + std::to_string(::getpid()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(directory_);
        std::filesystem::create_directories(directory_);
    }
    void TearDown() override {
        std::error_code error;
        // Without the owner's permissions on STD its files could not be removed. Errors go into
        // the variable, so a test that never made STD still ends quietly.
        std::filesystem::permissions(folder(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(directory_, error);
    }

    std::string programDirectory() const { return fromFileSystemPath(directory_) + "/"; }
    std::filesystem::path folder() const { return directory_ / "STD"; }
    std::filesystem::path protocolPath(const std::string& userName, int number) const {
        return folder() / toFileSystemPath(protocolFileName(userName, number));
    }
    static std::string contentOf(const std::filesystem::path& file) {
        std::ifstream stream(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    }
    static void create(const std::filesystem::path& file, const std::string& content) {
        std::ofstream(file, std::ios::binary) << content;
    }
    std::set<std::string> namesInFolder() const {
        std::set<std::string> names;
        // Throws when STD does not exist, so a test cannot mistake a missing folder for an empty
        // one.
        for (const auto& entry : std::filesystem::directory_iterator(folder()))
            names.insert(entry.path().filename().string());
        return names;
    }

    std::filesystem::path directory_;
};

} // namespace zolvaro
