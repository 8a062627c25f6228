#pragma once
// Uploads rows to a table of the cloud table service through the web API's storage
// endpoint (ApiServerPath + "/container/dovrin/storage", command 103). A row is the
// text of one JSON object holding "PartitionKey" and "RowKey"; rows are not parsed
// here. Nothing is kept for a retry. Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class AzureStorageHelper {
public:
    static constexpr std::string_view StoragePath = "container/dovrin/storage";
    static constexpr int BatchWriteCommand = 103;

    // An empty list does nothing (no callback). Otherwise one batch write; callback
    // (may be empty) gets true when the API answered with error code 1. With no safe
    // endpoint nothing is sent, a warning is logged and callback gets false.
    static void UploadToAzure(const std::string& tableName, const std::vector<std::string>& uploadList,
                              std::function<void(bool)> callback);

    // The storage endpoint from ApiServerPath; nothing, with a warning, when the address
    // is unset, not https, or plain http to anything but this machine.
    static std::optional<std::string> Endpoint();
    // "[" + the rows joined with "," + "]".
    static std::string Payload(const std::vector<std::string>& uploadList);
};
