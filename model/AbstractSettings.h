// The base of every settings object: it reads and writes its values through a
// saver and never touches a store itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "model/AbstractSettingsSaver.h"

class TAbstractSettings {
public:
    virtual ~TAbstractSettings();
    TAbstractSettings(const TAbstractSettings&) = delete;
    TAbstractSettings& operator=(const TAbstractSettings&) = delete;

    // The second step of creation, run once the object is fully constructed so
    // that the virtual operations reach the concrete class: no saver, then
    // SetDefaults. CreateSettings runs it.
    virtual void Construct();

    virtual void SetDefaults();
    virtual void Load();
    virtual void Save();

    // Replaces the back-end; the previous one is not freed.
    void SetSaver(TAbstractSettingsSaver* NewSaver) { Saver = NewSaver; }
    TAbstractSettingsSaver* GetSaver() const { return Saver; }

protected:
    TAbstractSettings() = default;

    // Calls passed on to the saver with the value name. Strings are not wrapped:
    // a class that needs them calls its saver directly.
    void ReadInteger(int32_t& Value, const std::string& Name);
    void ReadBool(bool& Value, const std::string& Name);
    void ReadBinString(std::string& Value, const std::string& Name);
    void ReadDouble(double& Value, const std::string& Name);
    void WriteInteger(const std::string& Name, int32_t Value);
    void WriteBool(const std::string& Name, bool Value);
    void WriteBinString(const std::string& Name, const std::string& Value);
    void WriteDouble(const std::string& Name, double Value);
    int32_t ReadBinary(const std::string& Name, void* Buffer, int32_t Size);
    void WriteBinary(const std::string& Name, const void* Buffer, int32_t Size);

    // The saver; a call without one is the internal error "no saver".
    TAbstractSettingsSaver& TheSaver() const;

    // Not owned here.
    TAbstractSettingsSaver* Saver = nullptr;
};

// Creates a settings object of class T and runs its Construct, so that it holds
// every default when it is returned.
template <class T, class... Args>
std::unique_ptr<T> CreateSettings(Args&&... A)
{
    std::unique_ptr<T> S(new T(std::forward<Args>(A)...));
    S->Construct();
    return S;
}
