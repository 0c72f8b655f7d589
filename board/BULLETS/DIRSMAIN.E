  [0;36mзд [1;37mFile directories[0;36m ддддддддддддддддддддддддддддддд©[0m
  [0;36mЁ [0;37m[1;33mUploads[0;37m  [0;36mnew files from the callers              [0;36mЁ[0m
  [0;36mюдддддддддддддддддддддддддддддддддддддддддддддддддды[0m
  [0;37mType the beginning of a name, or [1;33m*[0;37m for all.[0m
