Archive formats for packed downloads:

  Z  ZIP     A  ARC     L  LHA     J  ARJ     N  none (files unpacked)

