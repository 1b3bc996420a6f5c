#pragma once

#include <optional>
#include <string>

#include "core/records.h"

// The proxy fields as the page shows them, texts as code page 936 bytes.
struct ProxyFields {
    std::string host;
    std::string port;
    std::string user;
    std::string passwd;
    bool resolve = false;
};

// The proxy editing that the registration wizard's network page and the options'
// network page share: two records (0 SOCKS5, 1 HTTP), the type shown, and the fields
// moved between them when the type changes, so that switching away and back shows
// what was typed.
class ProxyEditModel {
public:
    static constexpr int kTypeCount = 2;

    // Empty records on ports 1080 (SOCKS5) and 8080 (HTTP); no type shown yet.
    ProxyEditModel();
    // Starts from stored records, no type shown yet.
    explicit ProxyEditModel(const ProxyInfo (&records)[kTypeCount]);

    // The record the fields make; nothing when the port does not read as a port.
    static std::optional<ProxyInfo> read(const ProxyFields &fields);
    static ProxyFields fieldsOf(const ProxyInfo &info);

    // The type list's choice changed to type: the shown fields go into the record of
    // the type shown before (when there was one and they read), and the fields of the
    // new type are returned to show.
    ProxyFields selectType(int type, const ProxyFields &shown);
    // The shown fields into the record of the type shown; false, keeping the record,
    // when the port does not read.
    bool save(const ProxyFields &shown);

    int type() const { return type_; }
    const ProxyInfo &record(int type) const { return records_[type]; }

private:
    ProxyInfo records_[kTypeCount];
    int type_ = -1;
};
