#pragma once

#include <string>
#include <vector>
#include "base/rx/observable.h"

namespace Qev::Jub::Meta::Model {

/// The platform's store, which sells products for real money. It reports on a later turn than `Buy`.
class IPurchaseService {
public:
    struct Product {
        std::string id;
        std::string priceText;
    };
    struct Failure {
        std::string productId;
        std::string error;
    };

    virtual ~IPurchaseService() = default;

    virtual bool isAvailable() const = 0;
    virtual bool isLoadingProducts() const = 0;
    virtual std::vector<Product> products() const = 0;
    virtual void Buy(const std::string& productId) = 0;
    virtual Rx::Observable<Failure> failedBuys() const = 0;
    /// The ids of products that the platform delivers itself, rather than through the backend.
    virtual Rx::Observable<std::string> deliveredBuys() const { return Rx::Never<std::string>(); }
};

/// For a platform without a store.
class UnavailablePurchaseService final : public IPurchaseService {
public:
    bool isAvailable() const override { return false; }
    bool isLoadingProducts() const override { return false; }
    std::vector<Product> products() const override { return {}; }
    void Buy(const std::string&) override { throw Base::InvalidOperationException("Purchases are not available."); }
    Rx::Observable<Failure> failedBuys() const override { return Rx::Never<Failure>(); }
};

}  // namespace Qev::Jub::Meta::Model
