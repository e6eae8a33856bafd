/*
 * Computes one digest by sending MD5 to the CMD5Checksum member and every other kind to an OpenSSL
 * EVP context that the constructor creates and initialises. A null context is what marks the MD5
 * route in Update and Final. Any libcrypto call that fails throws a runtime_error naming the
 * digest and the call.
 */
#include "engine/MessageDigest.h"

#include "engine/HexText.h"

#include <openssl/evp.h>

#include <limits>
#include <stdexcept>

namespace {

const EVP_MD* EvpDigest(DigestKind kind)
{
    switch (kind) {
    case DigestKind::Md5:
        // MD5 never reaches EVP here, because the constructor returns before asking for a context,
        // so this case yields null.
        break;
    case DigestKind::Sha1:
        return EVP_sha1();
    case DigestKind::Sha224:
        return EVP_sha224();
    case DigestKind::Sha256:
        return EVP_sha256();
    case DigestKind::Sha384:
        return EVP_sha384();
    case DigestKind::Sha512:
        return EVP_sha512();
    case DigestKind::Blake2b512:
        return EVP_blake2b512();
    }
    return nullptr;
}

// Failures of libcrypto are no file errors: they mean the library refuses the digest (a policy
// that forbids it, no memory), and nothing the user does with the file changes that.
[[noreturn]] void ThrowDigestError(DigestKind kind, const char* step)
{
    throw std::runtime_error("OpenSSL: " + DigestName(kind).toStdString() + ": " + step + " failed");
}

}  // namespace

void MessageDigest::ContextDeleter::operator()(evp_md_ctx_st* context) const
{
    EVP_MD_CTX_free(context);
}

MessageDigest::MessageDigest(DigestKind kind) : m_kind(kind)
{
    // The context stays null, and Update and Final test for exactly that.
    if (kind == DigestKind::Md5)
        return;
    m_context.reset(EVP_MD_CTX_new());
    if (!m_context)
        ThrowDigestError(kind, "EVP_MD_CTX_new");
    if (EVP_DigestInit_ex(m_context.get(), EvpDigest(kind), nullptr) != 1)
        ThrowDigestError(kind, "EVP_DigestInit_ex");
}

MessageDigest::~MessageDigest() = default;

void MessageDigest::Update(const std::uint8_t* input, std::size_t length)
{
    if (!m_context) {
        // CMD5Checksum takes 32-bit lengths.
        constexpr std::size_t kMost = std::numeric_limits<std::uint32_t>::max();
        while (length > 0) {
            // Example: 5 GiB of input goes in as one piece of 4294967295 bytes, then the remaining
            // 1073741825 bytes.
            const std::size_t piece = length < kMost ? length : kMost;
            m_md5.Update(input, static_cast<std::uint32_t>(piece));
            input += piece;
            length -= piece;
        }
        return;
    }
    if (EVP_DigestUpdate(m_context.get(), input, length) != 1)
        ThrowDigestError(m_kind, "EVP_DigestUpdate");
}

std::string MessageDigest::Final()
{
    if (!m_context)
        return m_md5.Final();
    unsigned char digest[EVP_MAX_MD_SIZE];
    // EVP_DigestFinal_ex sets size to the digest's length, for example 32 for SHA-256, which
    // becomes 64 hexadecimal digits.
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(m_context.get(), digest, &size) != 1)
        ThrowDigestError(m_kind, "EVP_DigestFinal_ex");
    return hex::Render(digest, size);
}
