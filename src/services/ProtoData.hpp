#pragma once
// The web API's records as the game holds them (wire forms in services/proto). Ints
// are always on the wire, 0 included; a text is on the wire only when it holds a value
// (an empty text is written). A reply record satisfies IResponse: ErrorCode 1 means
// success.

#include <concepts>
#include <optional>
#include <string>

template <class T>
concept IResponse = requires(const T& reply) {
    { reply.ErrorCode } -> std::convertible_to<int>;
};

struct BaseResponse {
    int ErrorCode = 0;
    int RequestId = 0;
    std::optional<std::string> ExtraState;
    bool operator==(const BaseResponse&) const = default;
};

struct TableBatchWriteRequest {
    std::optional<std::string> TableName;
    std::optional<std::string> Payload;  // a JSON array of row objects
    bool operator==(const TableBatchWriteRequest&) const = default;
};

// One row; no call sends it yet.
struct TableWriteRequest {
    std::optional<std::string> TableName;
    std::optional<std::string> PartitionKey;
    std::optional<std::string> RowKey;
    std::optional<std::string> Payload;
    bool operator==(const TableWriteRequest&) const = default;
};

// No call sends it yet.
struct TableQueryRequest {
    std::optional<std::string> TableName;
    std::optional<std::string> PartitionKey;
    std::optional<std::string> RowKey;
    std::optional<std::string> Filter;
    int Limit = 0;
    bool operator==(const TableQueryRequest&) const = default;
};

struct TableQueryResponse {
    int ErrorCode = 0;
    int RequestId = 0;
    std::optional<std::string> ExtraState;
    std::optional<std::string> Payload;
    bool operator==(const TableQueryResponse&) const = default;
};
