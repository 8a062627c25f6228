/*
 * Sends a batch of table rows to the storage endpoint as one API call. UploadToAzure asks Endpoint
 * for a permitted address, joins the rows with Payload, wraps the table name and that text in a
 * request record and posts it through ApiHelper, which decodes the answer. The outcome is logged
 * together with the rows before the caller hears of it.
 */
#include "services/AzureStorageHelper.hpp"

#include <utility>

#include "engine/Log.hpp"
#include "engine/http/HttpUrl.hpp"
#include "framework/ServerConfig.hpp"
#include "services/ApiHelper.hpp"
#include "services/ProtoDataUtility.hpp"

std::optional<std::string> AzureStorageHelper::Endpoint() {
    const auto config = ServerConfig::GetDefault();
    const std::string base = config ? config->ApiServerPath : std::string();
    if (base.empty()) {
        mx::log::Warning("[Api] ApiServerPath is not set: no upload");
        return std::nullopt;
    }
    // Parsed only to judge the scheme and host; the endpoint itself is built from the configured
    // text.
    const auto url = mx::HttpUrl::Parse(base);
    // Plain http would carry player ids in the clear; it is only for the desk server.
    if (!url || !(url->IsHttps() || (url->IsHttp() && url->IsLoopback()))) {
        mx::log::Warningf(
            "[Api] ApiServerPath \"{}\" is not https (plain http only to this machine): no upload", base);
        return std::nullopt;
    }
    // PathCombine drops a trailing slash of the base, so the setting may be written with or
    // without one.
    return ApiHelper::PathCombine({base, std::string(StoragePath)});
}

// Rows {"a":1} and {"a":2} give [{"a":1},{"a":2}]. They go in unescaped, so each must already be a
// complete JSON object or the whole array is broken.
std::string AzureStorageHelper::Payload(const std::vector<std::string>& uploadList) {
    std::string payload = "[";
    for (std::size_t i = 0; i < uploadList.size(); ++i) {
        if (i) payload += ',';
        payload += uploadList[i];
    }
    payload += ']';
    return payload;
}

void AzureStorageHelper::UploadToAzure(const std::string& tableName,
                                       const std::vector<std::string>& uploadList,
                                       std::function<void(bool)> callback) {
    if (uploadList.empty()) return;
    const auto endpoint = Endpoint();
    if (!endpoint) {
        if (callback) callback(false);
        return;
    }
    std::string payload = Payload(uploadList);
    // Built before the payload is moved into the callback below, which keeps the text for its log
    // line.
    const ProtoBytes bytes = ProtoDataUtility::Serialize(TableBatchWriteRequest{tableName, payload});
    ApiHelper::Get()->HttpPost<BaseResponse>(
        *endpoint, BatchWriteCommand, bytes,
        [tableName, payload = std::move(payload), callback = std::move(callback)](
            bool ok, const std::optional<BaseResponse>&) {
            mx::log::Info("<color=green>" + tableName +
                          (ok ? "</color> upload succeeded. payload=" : "</color> upload failed. payload=") + payload);
            if (callback) callback(ok);
        });
}
