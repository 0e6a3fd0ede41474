#pragma once

#include "backend/protocol/server_protocol.h"
#include "content/database/reference.h"
#include "foundation/preferences/local_client_prefs.h"
#include "meta/models/models_fwd.h"
#include "meta/models/purchase_service.h"
#include "rules/game_analytics.h"
#include "rules/play_rules.h"

namespace Qev::Jub::Meta::Model {

/// What the models of one meta game share. Models that are handed out, and waiting tasks, keep it alive.
class ModelContext final : public Base::CompositeDisposable {
public:
    struct Services {
        std::shared_ptr<IPlayRules> rules;
        std::shared_ptr<Protocol::IServerProtocol> protocol;
        std::shared_ptr<IGameAnalytics> analytics;
        std::shared_ptr<ILocalClientPrefs> prefs;
        std::shared_ptr<JSON::IJSON> json;
        std::shared_ptr<IPurchaseService> purchases;
    };

    explicit ModelContext(Services services) : _services(std::move(services)) {}

    IPlayRules& rules() const { return *_services.rules; }
    Protocol::IServerProtocol& protocol() const { return *_services.protocol; }
    IGameAnalytics& analytics() const { return *_services.analytics; }
    ILocalClientPrefs& prefs() const { return *_services.prefs; }
    JSON::IJSON& json() const { return *_services.json; }
    IPurchaseService& purchases() const { return *_services.purchases; }
    /// Cancelled when the meta model is disposed.
    const Async::CancellationToken& lifetime() const { return _lifetime; }

    Rx::Observable<> changed() const { return _onChange; }
    void NotifyChanged() const { _onChange.OnNext(); }

    /// Follows a command that nobody waits for. Its failure becomes an unhandled error, wrapped by `explain` if that is
    /// given, unless the protocol has reported it or the meta model is gone.
    void Watch(const Async::Task<>& command, std::function<std::string()> explain = nullptr) const;
    /// Makes a purchase through `make` once the backend has taken its command: one that the backend refuses, or never
    /// answers, is never shown as made, and its failure is watched as any command's. While one is under way no other
    /// may start, as the state that it would pay from is not yet the one that the backend has.
    void Purchase(const Async::Task<>& command, std::function<void(IPlayRules&)> make) const;
    bool isPurchasing() const { return *_purchasing; }
    /// Watches the command, and raises the change event.
    void Commit(const Async::Task<>& command) const {
        Watch(command);
        NotifyChanged();
    }

private:
    Services _services;
    std::shared_ptr<bool> _purchasing = std::make_shared<bool>(false);
    Async::CancellationToken _lifetime = Async::TokenOf(*this);
    Rx::Subject<> _onChange = Rx::BehaviorSubject<Rx::Unit>().AddTo(*this);
};

/// The base of the models, which only adds to the context.
class FeatureModel {
public:
    explicit FeatureModel(ContextPtr context) : _context(std::move(context)) {}

protected:
    IPlayRules& rules() const { return _context->rules(); }
    Protocol::IServerProtocol& protocol() const { return _context->protocol(); }
    /// Whether the backend knows the command. Without it the change that the rules made stays on the device, which is
    /// all that a backend that keeps none of that state allows; refusing it would only end the session.
    bool IsOffered(std::string_view operation) const { return protocol().Offers(operation); }
    /// Commits the command that `send` makes, if the backend knows it, and tells of the change in any case.
    template <class Send>
    void CommitIfOffered(std::string_view operation, const Send& send) const {
        if (!IsOffered(operation)) return _context->NotifyChanged();
        _context->Commit(send());
    }

    ContextPtr _context;
};

}  // namespace Qev::Jub::Meta::Model
