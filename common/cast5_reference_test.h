// Test support: OpenSSL's CAST5 as an independent reference for our
// CAST-128. In OpenSSL 3 it lives in the legacy provider, so both the legacy
// and the default provider are loaded while an object lives. OpenSSL takes
// bytes in the published order; ReverseGroups turns ours into it and back.
// Loading a provider by hand ends OpenSSL's implicit default, so both stay
// loaded for the rest of the test process (other tests use the default) and
// are unloaded at its exit.
#pragma once

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdint>
#include <vector>

inline std::vector<uint8_t> ReverseGroups(std::vector<uint8_t> bytes)
{
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        std::swap(bytes[i], bytes[i + 3]);
        std::swap(bytes[i + 1], bytes[i + 2]);
    }
    return bytes;
}

class Cast5Reference {
public:
    Cast5Reference()
    {
        static Providers providers;
    }

    // `name` is "CAST5-ECB" or "CAST5-CBC" (zero IV); the input is whole
    // blocks, published byte order in and out. Empty on any OpenSSL failure.
    std::vector<uint8_t> Run(const char* name, const std::vector<uint8_t>& key, const std::vector<uint8_t>& in,
        bool encrypt) const
    {
        std::vector<uint8_t> out(in.size());
        EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, name, nullptr);
        EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
        const uint8_t iv[8] = {};
        int length = 0;
        int enc = encrypt ? 1 : 0;
        bool ok = cipher && context && EVP_CipherInit_ex2(context, cipher, nullptr, nullptr, enc, nullptr) == 1
            && EVP_CIPHER_CTX_set_key_length(context, static_cast<int>(key.size())) == 1
            && EVP_CipherInit_ex2(context, nullptr, key.data(), iv, enc, nullptr) == 1
            && EVP_CIPHER_CTX_set_padding(context, 0) == 1
            && EVP_CipherUpdate(context, out.data(), &length, in.data(), static_cast<int>(in.size())) == 1
            && length == static_cast<int>(in.size());
        EVP_CIPHER_CTX_free(context);
        EVP_CIPHER_free(cipher);
        return ok ? out : std::vector<uint8_t>();
    }

    bool HasCast5() const
    {
        EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "CAST5-ECB", nullptr);
        EVP_CIPHER_free(cipher);
        return cipher != nullptr;
    }

private:
    struct Providers {
        OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
        OSSL_PROVIDER* fallback = OSSL_PROVIDER_load(nullptr, "default");
        ~Providers()
        {
            if (fallback)
                OSSL_PROVIDER_unload(fallback);
            if (legacy)
                OSSL_PROVIDER_unload(legacy);
        }
    };
};
