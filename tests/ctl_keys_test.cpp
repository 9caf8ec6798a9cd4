// velmoractl keygen, sign and verify: key files the openssl command made are
// read, a key is never overwritten, and verify's exit status for each fault.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/signatures.hpp"
#include "ctl/check.hpp"
#include "ctl/check_updates.hpp"
#include "ctl/key_file.hpp"
#include "ctl/keys.hpp"
#include "ctl_output.hpp"

namespace velmora::ctl {
namespace {

namespace fs = std::filesystem;

// Keys made for these tests alone by `openssl genpkey` (PKCS #8) and by
// `openssl ecparam -genkey` (SEC 1), with their public key lines.
const char* const kPkcs8 = "-----BEGIN PRIVATE KEY-----\n"
                           "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgNz0ssYyEPp1qwUJQ\n"
                           "PWI8mVzcda/7XU298lnkhB1ZivuhRANCAAR5Y6CkzKvK5fhv5xkOOrtU9OI1SouJ\n"
                           "d5m2aD1ecog+kGO1IQJulSSRQktfJ376V91W/a+jqr2py1i48r5yqvzy\n"
                           "-----END PRIVATE KEY-----\n";
const char* const kPkcs8Line = "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEeWOgpMyryuX4b+cZDjq7VPTiNUqL"
                               "iXeZtmg9XnKIPpBjtSECbpUkkUJLXyd++lfdVv2vo6q9qctYuPK+cqr88g==";
const char* const kSec1 = "-----BEGIN EC PRIVATE KEY-----\r\n"
                          "MHcCAQEEILPSBb1NusUcozhQw9d5Z2a5WdF+zzfzJhvSCsFpj8dGoAoGCCqGSM49\r\n"
                          "AwEHoUQDQgAEZLKMzBAt74yiP9+RvPUZDiNlSwJpNP7TFd2n66KaziwzGAGNvC5z\r\n"
                          "p9LVHM437TNwuCQa90tAojZk20MF43gGlQ==\r\n"
                          "-----END EC PRIVATE KEY-----\r\n";
const char* const kSec1Line = "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEZLKMzBAt74yiP9+RvPUZDiNlSwJp"
                              "NP7TFd2n66KaziwzGAGNvC5zp9LVHM437TNwuCQa90tAojZk20MF43gGlQ==";

TEST(KeyFile, ReadsWhatOpensslWritesAndWritesWhatItReads) {
  for (const auto& [pem, line] : {std::pair(kPkcs8, kPkcs8Line), std::pair(kSec1, kSec1Line)}) {
    const std::optional<p256::KeyPair> key = PrivateKeyFromPem(pem);
    ASSERT_TRUE(key) << line;
    EXPECT_EQ(PublicKeyText(key->publicKey), line);
    EXPECT_EQ(PrivateKeyFromPem(PrivateKeyPem(*key))->privateKey, key->privateKey);
  }
  EXPECT_EQ(PrivateKeyPem(*PrivateKeyFromPem(kPkcs8)), kPkcs8) << "the openssl form, byte for byte";
  std::string cut = kPkcs8;
  cut.erase(cut.find("d5m2"), 4);
  for (const std::string& text :
       {cut, std::string("-----BEGIN PUBLIC KEY-----\nMFkw\n-----END PUBLIC KEY-----\n"),
        std::string("")}) {
    EXPECT_FALSE(PrivateKeyFromPem(text)) << text;
  }
}

TEST(KeyFile, FindsTheKeyLineOfASettingsFileInEveryEncoding) {
  const std::pair<std::string, std::optional<std::wstring>> cases[] = {
      {"[Updates]\r\nLastID=7\r\nPublicKey= abc \r\n", L"abc"},
      {"[window]\npublickey=no\n[UPDATES]\npublickey=yes\n", L"yes"},
      {"[Other]\r\nPublicKey=abc\r\n", std::nullopt},
      {std::string("\xFF\xFE[\0U\0p\0d\0a\0t\0e\0s\0]\0\r\0\n\0P\0u\0b\0l\0i\0c\0K\0e\0y\0=\0k\0",
                   46),
       L"k"},
      {"", std::nullopt}};
  for (const auto& [settings, key] : cases) {
    EXPECT_EQ(PublicKeyInSettings(settings), key) << settings;
  }
}

// A script taken from a plain http:// address is one anyone on the way can
// forge, unless an update key makes Velmora take only signed ones.
TEST(CheckUpdates, WarnsOfPlainHttpScriptsOnlyWithoutAKey) {
  const std::wstring script = L"on openScript\r\n"
                              L"  check \"http://x.example/a.scp\"\r\n"      // 2
                              L"  check \"https://x.example/a.scp\"\r\n"     // safe
                              L"  download \"HTTP://x/b.scp\"\r\n"           // 4
                              L"  download \"http://x/b.txt\"\r\n"           // no script
                              L"  download \"http://x/b.txt\" \"c.SCP\"\r\n" // 6
                              L"  -- check \"http://x.example/a.scp\"\r\n"
                              L"  keep update\r\n"
                              L"end openScript\r\n";
  std::vector<int> lines;
  for (const Diagnostic& warning : CheckUpdateSources(script, false)) {
    EXPECT_EQ(warning.code, "unsigned-update");
    lines.push_back(warning.line);
  }
  EXPECT_EQ(lines, (std::vector<int>{2, 4, 6}));
  EXPECT_TRUE(CheckUpdateSources(script, true).empty());
  // keep update is a command of its own, taken whatever the check before it found.
  EXPECT_TRUE(CheckScript(script).empty());
}

class KeyFolder : public ::testing::Test {
protected:
  KeyFolder() { fs::create_directories(root_); }
  ~KeyFolder() override { fs::remove_all(root_); }

  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(root_ / name, std::ios::binary) << bytes;
    return (root_ / name).string();
  }
  std::string Read(const std::string& name) {
    return ReadFileBytes(root_ / name).value_or("<none>");
  }

  const fs::path root_ =
      fs::temp_directory_path() / ("velmoractl-keys-" + std::to_string(getpid()));
  TextOutput out_, err_;
};

TEST_F(KeyFolder, KeygenWritesAPrivateFileOnceAndNeverOverIt) {
  const KeyOptions options{(root_ / "owner.pem").string(), {}};
  EXPECT_EQ(RunKeygen(options, out_, err_), 0) << err_.str();
  const std::string pem = Read("owner.pem");
  const std::optional<p256::KeyPair> key = PrivateKeyFromPem(pem);
  ASSERT_TRUE(key);
  EXPECT_EQ(out_.str(), "PublicKey=" + PublicKeyText(key->publicKey) + "\n");
  struct stat status {};
  ASSERT_EQ(stat((root_ / "owner.pem").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  out_.clear();
  EXPECT_EQ(RunKeygen(options, out_, err_), kKeysFailed);
  EXPECT_EQ(Read("owner.pem"), pem);
  EXPECT_EQ(out_.str(), "");
}

// Each way a signature fails gives its own status: 1 for a signature that
// is bad, 2 for something that cannot be read.
TEST_F(KeyFolder, SignThenVerifyWithEveryFault) {
  const std::string script =
      Write("latest.scp", "on openScript\r\nset scriptID 2\r\nend openScript\r\n");
  Write("owner.pem", kPkcs8);
  ASSERT_EQ(RunSign({(root_ / "owner.pem").string(), {script}}, err_), 0) << err_.str();
  const std::string signature = Read("latest.scp.sig");
  Write("velmora.ini", std::string("[Updates]\r\nPublicKey=") + kPkcs8Line + "\r\n");
  const auto verify = [&](std::optional<std::string> key = std::nullopt) {
    return RunVerify({root_.string(), std::move(key), script}, out_, err_);
  };
  EXPECT_EQ(verify(), kVerifyGood);
  EXPECT_EQ(verify(std::string("PublicKey=") + kPkcs8Line), kVerifyGood);
  EXPECT_EQ(verify(kSec1Line), kVerifyBad) << "another key";
  EXPECT_EQ(verify("not a key"), kVerifyUnreadable);
  Write("latest.scp.sig", signature.substr(0, signature.size() - 1));
  EXPECT_EQ(verify(), kVerifyBad) << "truncated";
  Write("latest.scp.sig", signature);
  Write("latest.scp", "on openScript\r\nset scriptID 3\r\nend openScript\r\n");
  EXPECT_EQ(verify(), kVerifyBad) << "tampered";
  fs::remove(root_ / "latest.scp.sig");
  EXPECT_EQ(verify(), kVerifyUnreadable) << "no signature";
  Write("velmora.ini", "[Updates]\r\nLastID=1\r\n");
  EXPECT_EQ(verify(), kVerifyUnreadable) << "no key";
  std::string expected;
  for (const char* verdict : {"good signature", "good signature", "the signature does not match",
                              "the signature is malformed", "the signature does not match"}) {
    expected += script + ": " + verdict + "\n";
  }
  EXPECT_EQ(out_.str(), expected);
  EXPECT_EQ(RunSign({(root_ / "absent.pem").string(), {script}}, err_), kKeysFailed);
}

} // namespace
} // namespace velmora::ctl
