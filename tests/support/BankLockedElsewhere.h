#pragma once

#include "programs/BankFileLock.h"
#include "programs/ProgramBank.h"

#include <atomic>
#include <chrono>
#include <thread>

/** For as long as it lives: another holder keeps a bank file's lock (as another instance storing
    at length would), and a store into `bank` waits behind it, as the editor's would. */
class BankLockedElsewhere
{
public:
    BankLockedElsewhere (ProgramBank& bank, const juce::File& bankFile, const juce::String& storeName)
        : otherHolder (bankFile),
          holder ([this]
          {
              const BankFileLock::ScopedHold hold (otherHolder);
              holding = true;

              while (! release.load())
                  std::this_thread::sleep_for (std::chrono::milliseconds (1));
          })
    {
        while (! holding.load())
            std::this_thread::yield();

        store = std::thread ([&bank, storeName] { bank.writeProgram (storeName); });
        std::this_thread::sleep_for (std::chrono::milliseconds (50));   // the store is waiting by now
    }

    ~BankLockedElsewhere()
    {
        release = true;
        holder.join();
        store.join();
    }

private:
    BankFileLock otherHolder;
    std::atomic<bool> holding { false }, release { false };
    std::thread holder, store;
};
