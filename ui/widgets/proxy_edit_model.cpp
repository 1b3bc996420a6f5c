/*
 * Converts between shown text fields and ProxyInfo records and keeps one record per proxy type,
 * storing the shown fields into the outgoing type's record whenever the type changes.
 */
#include "ui/widgets/proxy_edit_model.h"

#include "ui/widgets/int_field_model.h"

ProxyEditModel::ProxyEditModel() {
    records_[PROXY_SOCKS5].port = 1080;
    records_[PROXY_HTTP].port = 8080;
}

ProxyEditModel::ProxyEditModel(const ProxyInfo (&records)[kTypeCount]) {
    for (int i = 0; i < kTypeCount; ++i) records_[i] = records[i];
}

std::optional<ProxyInfo> ProxyEditModel::read(const ProxyFields &fields) {
    std::optional<long> port = readIntField(fields.port);
    // Any value 0..65535 reads; "70000" or a non-number gives nothing.
    if (!port || *port < 0 || *port > 65535) return std::nullopt;
    ProxyInfo info;
    info.host = fields.host;
    info.port = static_cast<uint16_t>(*port);
    info.user = fields.user;
    info.passwd = fields.passwd;
    info.resolve = fields.resolve ? 1 : 0;
    return info;
}

ProxyFields ProxyEditModel::fieldsOf(const ProxyInfo &info) {
    ProxyFields fields;
    fields.host = info.host;
    fields.port = std::to_string(info.port);
    fields.user = info.user;
    fields.passwd = info.passwd;
    fields.resolve = info.resolve != 0;
    return fields;
}

ProxyFields ProxyEditModel::selectType(int type, const ProxyFields &shown) {
    // The save's result is ignored: fields whose port does not read are dropped and the old record
    // is kept.
    if (type_ >= 0) save(shown);
    // An out-of-range type leaves the shown type as it was; with none shown yet, record 0 is
    // returned.
    if (type >= 0 && type < kTypeCount) type_ = type;
    return fieldsOf(records_[type_ < 0 ? 0 : type_]);
}

bool ProxyEditModel::save(const ProxyFields &shown) {
    if (type_ < 0) return true;
    std::optional<ProxyInfo> info = read(shown);
    if (!info) return false;
    records_[type_] = *info;
    return true;
}
