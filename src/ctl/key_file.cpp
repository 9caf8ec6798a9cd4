// PEM and DER of P-256 private keys, and the key line of a settings file.
#include "ctl/key_file.hpp"

#include "base/encoding.hpp"
#include "base/signatures.hpp"
#include "base/text.hpp"

namespace velmora::ctl {

namespace {

using namespace std::string_view_literals;

// PKCS #8: version 0, id-ecPublicKey with prime256v1, then the SEC 1 key:
// version 1, the secret, and the public point as its tagged bit string.
constexpr std::string_view kPkcs8Head =
    "\x30\x81\x87\x02\x01\x00\x30\x13\x06\x07\x2a\x86\x48\xce\x3d\x02\x01\x06\x08\x2a\x86\x48"
    "\xce\x3d\x03\x01\x07\x04\x6d\x30\x6b\x02\x01\x01\x04\x20"sv;
// SEC 1 alone: version 1, the secret, the curve, the public point.
constexpr std::string_view kSec1Head = "\x30\x77\x02\x01\x01\x04\x20"sv;
constexpr std::string_view kSec1Curve = "\xa0\x0a\x06\x08\x2a\x86\x48\xce\x3d\x03\x01\x07"sv;
constexpr std::string_view kPointHead = "\xa1\x44\x03\x42\x00"sv;

constexpr std::string_view kPkcs8Label = "PRIVATE KEY";
constexpr std::string_view kSec1Label = "EC PRIVATE KEY";

// The bytes between the PEM lines of this label; none when there are none.
std::optional<std::string> PemBody(std::string_view pem, std::string_view label) {
  const std::string begin = "-----BEGIN " + std::string(label) + "-----";
  const std::string end = "-----END " + std::string(label) + "-----";
  const std::size_t from = pem.find(begin);
  const std::size_t to = from == std::string_view::npos ? from : pem.find(end, from);
  if (to == std::string_view::npos) {
    return std::nullopt;
  }
  return FromBase64(pem.substr(from + begin.size(), to - from - begin.size()));
}

// The secret and the point of a key's DER form, after its fixed head (and,
// for SEC 1, the curve between them).
std::optional<p256::KeyPair> KeyAfter(std::string_view der, std::string_view head,
                                      std::string_view between) {
  const std::size_t size = head.size() + p256::kPrivateKeySize + between.size() +
                           kPointHead.size() + p256::kPublicKeySize;
  if (der.size() != size || der.substr(0, head.size()) != head) {
    return std::nullopt;
  }
  std::string_view rest = der.substr(head.size());
  const std::string_view secret = rest.substr(0, p256::kPrivateKeySize);
  rest.remove_prefix(p256::kPrivateKeySize);
  if (rest.substr(0, between.size()) != between) {
    return std::nullopt;
  }
  rest.remove_prefix(between.size());
  if (rest.substr(0, kPointHead.size()) != kPointHead || rest[kPointHead.size()] != '\x04') {
    return std::nullopt;
  }
  return p256::KeyPair{std::string(secret), std::string(rest.substr(kPointHead.size()))};
}

} // namespace

std::string PrivateKeyPem(const p256::KeyPair& key) {
  const std::string base64 =
      ToBase64(std::string(kPkcs8Head) + key.privateKey + std::string(kPointHead) + key.publicKey);
  std::string pem = "-----BEGIN PRIVATE KEY-----\n";
  for (std::size_t at = 0; at < base64.size(); at += 64) {
    pem += base64.substr(at, 64) + "\n";
  }
  return pem + "-----END PRIVATE KEY-----\n";
}

std::optional<p256::KeyPair> PrivateKeyFromPem(std::string_view pem) {
  if (const std::optional<std::string> der = PemBody(pem, kPkcs8Label)) {
    return KeyAfter(*der, kPkcs8Head, "");
  }
  if (const std::optional<std::string> der = PemBody(pem, kSec1Label)) {
    return KeyAfter(*der, kSec1Head, kSec1Curve);
  }
  return std::nullopt;
}

std::optional<std::wstring> PublicKeyInSettings(std::string_view settings) {
  bool inUpdates = false;
  for (const std::wstring& raw : SplitLines(NormalizeLineEnds(DecodeText(settings)))) {
    const std::wstring line = TrimBlanks(raw);
    if (!line.empty() && line.front() == L'[') {
      inUpdates = LowerCase(line) == L"[updates]";
      continue;
    }
    const std::size_t equals = line.find(L'=');
    if (inUpdates && equals != std::wstring::npos &&
        LowerCase(TrimBlanks(line.substr(0, equals))) == L"publickey") {
      return TrimBlanks(line.substr(equals + 1));
    }
  }
  return std::nullopt;
}

} // namespace velmora::ctl
