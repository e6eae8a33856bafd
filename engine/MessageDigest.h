#pragma once

#include "engine/CMD5Checksum.h"
#include "engine/DigestKind.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct evp_md_ctx_st;

// One message's digest of any kind, fed in pieces of any size and rendered as lower-case
// hexadecimal digits: construct, Update any number of times, Final once. MD5 is CMD5Checksum; the
// others are OpenSSL's EVP digests.
class MessageDigest {
public:
    explicit MessageDigest(DigestKind kind);
    ~MessageDigest();

    MessageDigest(const MessageDigest&) = delete;
    MessageDigest& operator=(const MessageDigest&) = delete;

    void Update(const std::uint8_t* input, std::size_t length);
    [[nodiscard]] std::string Final();

    [[nodiscard]] DigestKind Kind() const { return m_kind; }

private:
    struct ContextDeleter {
        void operator()(evp_md_ctx_st* context) const;
    };

    DigestKind m_kind;
    CMD5Checksum m_md5;
    std::unique_ptr<evp_md_ctx_st, ContextDeleter> m_context;
};
