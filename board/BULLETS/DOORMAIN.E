  [0;36mзд [1;37mDoors[0;36m дддддддддддддддддддддддддддддддддддддддддд©[0m
  [0;36mЁ [1;33mGUESS[0;36m  guess a number from 1 to 100              [0;36mЁ[0m
  [0;36mюдддддддддддддддддддддддддддддддддддддддддддддддддды[0m
  [0;37mType the name of a door, or press Enter to go back.[0m
